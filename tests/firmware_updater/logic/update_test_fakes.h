#pragma once
// A bootloader device without USB, and the update's surroundings without
// windows: everything the update does is written to one log, in order.

#include "logic/ports/update_environment.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

// Texts in failure messages as text, not as arrays of characters.
inline void PrintTo(const wxString& text, std::ostream* out) {
    *out << '"' << text.utf8_str() << '"';
}

struct UpdateEvent {
    enum Kind {
        CONNECTOR_MADE,
        OPENED,
        COMMAND,
        PIPES_CLOSED,
        CONNECTOR_GONE,
        PROGRESS_SHOWN,
        GAUGE,
        REFRESH,
        YIELD,
        PROGRESS_GONE,
        INFORMATION,
        ERROR,
        QUESTION,
    };
    UpdateEvent(Kind k) : kind(k) {}  // NOLINT: events are written as {Kind}
    Kind kind;
    int command = 0;              // Command: the code
    std::uint32_t address = 0;    // Command: the address bytes
    std::uint32_t bytesSent = 0;  // Command
    std::uint32_t expected = 0;   // Command: answer bytes asked for
    UpdateGauge gauge = UpdateGauge::Erase;
    int value = 0;           // Gauge
    wxString text, caption;  // Information, Error, Question
};

using UpdateLog = std::vector<UpdateEvent>;

// Program memory and EEPROM of a device, and the faults it is to show. It
// outlives the connections made to it.
struct FakeDevice {
    static constexpr std::size_t MEMORY_SIZE = 0x8000;
    static constexpr std::uint8_t OLD_CONTENT = 0xA5;  // what the device held before the update

    FakeDevice() : program(MEMORY_SIZE, OLD_CONTENT) {
        for (std::size_t i = 0; i < eeprom.size(); ++i) eeprom[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }

    std::vector<std::uint8_t> program;
    std::array<std::uint8_t, 256> eeprom{};
    bool opens = true;
    // (command code, n-th command of that code in one connection, from 1) -> the
    // result SendReceive gives instead of 1. The command is still carried out.
    std::map<std::pair<int, int>, int> faults;
    std::set<std::uint32_t> corruptRead;  // addresses read back inverted
    std::vector<std::uint8_t> beyondEnd;  // written bytes addressed at 0x8000 and above
};

class FakeLink : public MpusbLink {
public:
    FakeLink(FakeDevice& device, UpdateLog& log) : m_device(device), m_log(log) {
        m_log.push_back({UpdateEvent::CONNECTOR_MADE});
    }
    ~FakeLink() override { m_log.push_back({UpdateEvent::CONNECTOR_GONE}); }

    bool Open() override {
        if (!m_device.opens) return false;
        m_open = true;
        m_log.push_back({UpdateEvent::OPENED});
        return true;
    }

    int SendReceive(const std::uint8_t* packet, std::uint32_t bytesToSend, std::uint8_t* answer,
                    std::uint32_t* answerLength, std::uint32_t sendTimeoutMs,
                    std::uint32_t receiveTimeoutMs) override {
        UpdateEvent event{UpdateEvent::COMMAND};
        event.command = packet[0];
        event.address = packet[2] | (packet[3] << 8) | (packet[4] << 16);
        event.bytesSent = bytesToSend;
        event.expected = *answerLength;
        m_log.push_back(event);
        if (!m_open || sendTimeoutMs != 1000 || receiveTimeoutMs != 1000) {
            *answerLength = 0;
            return 0;
        }
        Execute(packet, answer);
        const int nth = ++m_counts[event.command];
        auto fault = m_device.faults.find({event.command, nth});
        if (fault == m_device.faults.end()) return 1;
        if (fault->second == 2) *answerLength = event.expected - 1;
        if (fault->second == 0) *answerLength = 0;
        return fault->second;
    }

    void ClosePipes() override {
        m_open = false;
        m_log.push_back({UpdateEvent::PIPES_CLOSED});
    }

private:
    void Execute(const std::uint8_t* packet, std::uint8_t* answer) {
        const std::uint32_t address = packet[2] | (packet[3] << 8);
        switch (packet[0]) {
            case 0x04:
                for (int j = 0; j < 16; ++j) answer[5 + j] = m_device.eeprom[(address + j) & 0xFF];
                break;
            case 0x03:
                for (std::uint32_t j = 0; j < 64 && address + j < FakeDevice::MEMORY_SIZE; ++j)
                    m_device.program[address + j] = 0xFF;
                break;
            case 0x02:
                for (std::uint32_t j = 0; j < packet[1]; ++j) {
                    if (address + j < FakeDevice::MEMORY_SIZE)
                        m_device.program[address + j] &= packet[5 + j];
                    else
                        m_device.beyondEnd.push_back(packet[5 + j]);
                }
                break;
            case 0x01:
                for (std::uint32_t j = 0; j < packet[1]; ++j) {
                    const std::uint32_t a = address + j;
                    std::uint8_t byte = a < FakeDevice::MEMORY_SIZE ? m_device.program[a] : 0xFF;
                    if (m_device.corruptRead.count(a)) byte = static_cast<std::uint8_t>(~byte);
                    answer[5 + j] = byte;
                }
                break;
            default:
                break;
        }
    }

    FakeDevice& m_device;
    UpdateLog& m_log;
    bool m_open = false;
    std::map<int, int> m_counts;
};

class FakeProgress : public UpdateProgress {
public:
    explicit FakeProgress(UpdateLog& log) : m_log(log) { m_log.push_back({UpdateEvent::PROGRESS_SHOWN}); }
    ~FakeProgress() override { m_log.push_back({UpdateEvent::PROGRESS_GONE}); }
    void SetGauge(UpdateGauge gauge, int value) override {
        UpdateEvent event{UpdateEvent::GAUGE};
        event.gauge = gauge;
        event.value = value;
        m_log.push_back(event);
    }
    void RefreshWindow() override { m_log.push_back({UpdateEvent::REFRESH}); }
    void Yield() override { m_log.push_back({UpdateEvent::YIELD}); }

private:
    UpdateLog& m_log;
};

class FakeEnvironment : public UpdateEnvironment {
public:
    std::unique_ptr<MpusbLink> MakeConnector() override { return std::make_unique<FakeLink>(device, log); }
    std::unique_ptr<UpdateProgress> ShowProgress() override { return std::make_unique<FakeProgress>(log); }
    void ShowInformation(const wxString& message, const wxString& caption) override {
        UpdateEvent event{UpdateEvent::INFORMATION};
        event.text = message;
        event.caption = caption;
        log.push_back(event);
    }
    void ShowError(const wxString& message, const wxString& caption) override {
        UpdateEvent event{UpdateEvent::ERROR};
        event.text = message;
        event.caption = caption;
        log.push_back(event);
    }

    // Answers No unless `answerYes` says otherwise.
    bool AskYesNo(const wxString& question, const wxString& caption) override {
        UpdateEvent event{UpdateEvent::QUESTION};
        event.text = question;
        event.caption = caption;
        log.push_back(event);
        return answerYes;
    }

    // The fake connector traces nothing; a trace is kept apart from the boxes.
    void TraceTransferError(const wxString& line) override { traces.push_back(line); }

    // The events of one kind, in order.
    UpdateLog Only(UpdateEvent::Kind kind) const {
        UpdateLog out;
        for (const auto& e : log)
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    UpdateLog Commands(int code) const {
        UpdateLog out;
        for (const auto& e : log)
            if (e.kind == UpdateEvent::COMMAND && e.command == code) out.push_back(e);
        return out;
    }
    // Message boxes (questions too) as "caption|text", in order.
    std::vector<wxString> Messages() const {
        std::vector<wxString> out;
        for (const auto& e : log)
            if (e.kind == UpdateEvent::INFORMATION || e.kind == UpdateEvent::ERROR ||
                e.kind == UpdateEvent::QUESTION)
                out.push_back(e.caption + "|" + e.text);
        return out;
    }
    // Position of the first event of `kind` at or after `from`; log.size() when none.
    std::size_t Find(UpdateEvent::Kind kind, std::size_t from = 0) const {
        for (std::size_t i = from; i < log.size(); ++i)
            if (log[i].kind == kind) return i;
        return log.size();
    }

    FakeDevice device;
    UpdateLog log;
    bool answerYes = false;
    std::vector<wxString> traces;  // TraceTransferError lines, in order
};

// Firmware with data at both ends of the program range, in a bootloader
// area record (dropped) and behind an extended address (dropped).
inline const char* const TEST_FIRMWARE =
    ":020000040000FA\n"
    ":10070000101112131415161718191A1B1C1D1E1F71\n"
    ":0406000001020304EC\n"
    ":107FF000F0EFEEEDECEBEAE9E8E7E6E5E4E3E2E1F9\n"
    ":020000040001F9\n"
    ":0407000001020304EB\n"
    ":00000001FF\n";

// TEST_FIRMWARE's program image, by hand: device address -> byte.
inline std::vector<std::uint8_t> TestFirmwareImage() {
    std::vector<std::uint8_t> image(0x7900, 0xFF);
    for (int i = 0; i < 16; ++i) image[i] = static_cast<std::uint8_t>(0x10 + i);
    for (int i = 0; i < 16; ++i) image[0x78F0 + i] = static_cast<std::uint8_t>(0xF0 - i);
    return image;
}
