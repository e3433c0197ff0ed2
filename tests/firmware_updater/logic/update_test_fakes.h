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
        ConnectorMade,
        Opened,
        Command,
        PipesClosed,
        ConnectorGone,
        ProgressShown,
        Gauge,
        Refresh,
        Yield,
        ProgressGone,
        Information,
        Error,
        Question,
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
    FakeLink(FakeDevice& device, UpdateLog& log) : device_(device), log_(log) {
        log_.push_back({UpdateEvent::ConnectorMade});
    }
    ~FakeLink() override { log_.push_back({UpdateEvent::ConnectorGone}); }

    bool Open() override {
        if (!device_.opens) return false;
        open_ = true;
        log_.push_back({UpdateEvent::Opened});
        return true;
    }

    int SendReceive(const std::uint8_t* packet, std::uint32_t bytesToSend, std::uint8_t* answer,
                    std::uint32_t* answerLength, std::uint32_t sendTimeoutMs,
                    std::uint32_t receiveTimeoutMs) override {
        UpdateEvent event{UpdateEvent::Command};
        event.command = packet[0];
        event.address = packet[2] | (packet[3] << 8) | (packet[4] << 16);
        event.bytesSent = bytesToSend;
        event.expected = *answerLength;
        log_.push_back(event);
        if (!open_ || sendTimeoutMs != 1000 || receiveTimeoutMs != 1000) {
            *answerLength = 0;
            return 0;
        }
        Execute(packet, answer);
        const int nth = ++counts_[event.command];
        auto fault = device_.faults.find({event.command, nth});
        if (fault == device_.faults.end()) return 1;
        if (fault->second == 2) *answerLength = event.expected - 1;
        if (fault->second == 0) *answerLength = 0;
        return fault->second;
    }

    void ClosePipes() override {
        open_ = false;
        log_.push_back({UpdateEvent::PipesClosed});
    }

private:
    void Execute(const std::uint8_t* packet, std::uint8_t* answer) {
        const std::uint32_t address = packet[2] | (packet[3] << 8);
        switch (packet[0]) {
            case 0x04:
                for (int j = 0; j < 16; ++j) answer[5 + j] = device_.eeprom[(address + j) & 0xFF];
                break;
            case 0x03:
                for (std::uint32_t j = 0; j < 64 && address + j < FakeDevice::MEMORY_SIZE; ++j)
                    device_.program[address + j] = 0xFF;
                break;
            case 0x02:
                for (std::uint32_t j = 0; j < packet[1]; ++j) {
                    if (address + j < FakeDevice::MEMORY_SIZE)
                        device_.program[address + j] &= packet[5 + j];
                    else
                        device_.beyondEnd.push_back(packet[5 + j]);
                }
                break;
            case 0x01:
                for (std::uint32_t j = 0; j < packet[1]; ++j) {
                    const std::uint32_t a = address + j;
                    std::uint8_t byte = a < FakeDevice::MEMORY_SIZE ? device_.program[a] : 0xFF;
                    if (device_.corruptRead.count(a)) byte = static_cast<std::uint8_t>(~byte);
                    answer[5 + j] = byte;
                }
                break;
            default:
                break;
        }
    }

    FakeDevice& device_;
    UpdateLog& log_;
    bool open_ = false;
    std::map<int, int> counts_;
};

class FakeProgress : public UpdateProgress {
public:
    explicit FakeProgress(UpdateLog& log) : log_(log) { log_.push_back({UpdateEvent::ProgressShown}); }
    ~FakeProgress() override { log_.push_back({UpdateEvent::ProgressGone}); }
    void SetGauge(UpdateGauge gauge, int value) override {
        UpdateEvent event{UpdateEvent::Gauge};
        event.gauge = gauge;
        event.value = value;
        log_.push_back(event);
    }
    void RefreshWindow() override { log_.push_back({UpdateEvent::Refresh}); }
    void Yield() override { log_.push_back({UpdateEvent::Yield}); }

private:
    UpdateLog& log_;
};

class FakeEnvironment : public UpdateEnvironment {
public:
    std::unique_ptr<MpusbLink> MakeConnector() override { return std::make_unique<FakeLink>(device, log); }
    std::unique_ptr<UpdateProgress> ShowProgress() override { return std::make_unique<FakeProgress>(log); }
    void ShowInformation(const wxString& message, const wxString& caption) override {
        UpdateEvent event{UpdateEvent::Information};
        event.text = message;
        event.caption = caption;
        log.push_back(event);
    }
    void ShowError(const wxString& message, const wxString& caption) override {
        UpdateEvent event{UpdateEvent::Error};
        event.text = message;
        event.caption = caption;
        log.push_back(event);
    }

    // Answers No unless `answerYes` says otherwise.
    bool AskYesNo(const wxString& question, const wxString& caption) override {
        UpdateEvent event{UpdateEvent::Question};
        event.text = question;
        event.caption = caption;
        log.push_back(event);
        return answerYes;
    }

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
            if (e.kind == UpdateEvent::Command && e.command == code) out.push_back(e);
        return out;
    }
    // Message boxes (questions too) as "caption|text", in order.
    std::vector<wxString> Messages() const {
        std::vector<wxString> out;
        for (const auto& e : log)
            if (e.kind == UpdateEvent::Information || e.kind == UpdateEvent::Error ||
                e.kind == UpdateEvent::Question)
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
