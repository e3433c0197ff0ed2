#pragma once
// The main window over the simulated device (libmpusbapi.so of device_sim on
// the library path): a fresh working folder, state file and call log per test,
// a firmware file and its expected image made by binutils' objcopy.

#include "modal_recorder.h"
#include "temp_dir.h"

#include "ui/dialog_update_environment.h"
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filepicker.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Texts in failure messages as text, not as arrays of characters.
inline void PrintTo(const wxString& text, std::ostream* out) {
    *out << '"' << text.utf8_str() << '"';
}

constexpr std::size_t SIM_PROGRAM_SIZE = 0x8000;
constexpr std::size_t SIM_EEPROM_SIZE = 256;
constexpr std::size_t FIRMWARE_BASE = 0x0700;

// Intel HEX text: data records with a deterministic pattern in two areas
// (0x0700-0x26FF and 0x7000-0x7FFF, with holes), one record in the
// bootloader area that the updater must drop, and an end-of-file record.
inline std::string MakeFirmwareHex(bool withBootloaderRecord) {
    std::ostringstream out;
    auto record = [&out](unsigned address, unsigned type, const std::vector<unsigned>& data) {
        unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF) + type;
        char head[16];
        std::snprintf(head, sizeof head, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address, type);
        out << head;
        for (unsigned b : data) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", b);
            out << hex;
            sum += b;
        }
        char check[4];
        std::snprintf(check, sizeof check, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
        out << check << "\r\n";
    };
    record(0, 4, {0, 0});
    if (withBootloaderRecord) record(0x0100, 0, {1, 2, 3, 4, 5, 6, 7, 8});
    unsigned seed = 12345;
    auto data = [&seed](unsigned count) {
        std::vector<unsigned> bytes;
        for (unsigned i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            bytes.push_back((seed >> 16) & 0xFF);
        }
        return bytes;
    };
    for (unsigned a = 0x0700; a < 0x2700; a += 16)
        if ((a / 16) % 7 != 3) record(a, 0, data(16));  // every 7th row left erased
    for (unsigned a = 0x7000; a < 0x8000; a += 16) record(a, 0, data(16));
    record(0, 1, {});
    return out.str();
}

// objcopy's image of `hexPath`, filled with 0xFF between records.
inline std::vector<std::uint8_t> ObjcopyImage(const std::string& hexPath, const std::string& binPath) {
    const std::string command =
        "objcopy -I ihex -O binary --gap-fill 0xff '" + hexPath + "' '" + binPath + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadBinaryFile(binPath);
}

inline std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::size_t CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    std::size_t n = 0;
    for (const auto& line : lines)
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

// Sets the library every connector binds until destruction.
class ScopedMpusbLibrary {
public:
    explicit ScopedMpusbLibrary(const wxString& name) { SetMpusbLibraryName(name); }
    ~ScopedMpusbLibrary() { SetMpusbLibraryName(wxString()); }
};

class SimUpdateTest : public testing::Test {
protected:
    SimUpdateTest()
        : m_cwd(m_dir.Path()),
          m_state("MPUSB_SIM_STATE", m_dir.File("sim-state.bin").c_str()),
          m_log("MPUSB_SIM_LOG", m_dir.File("sim.log").c_str()),
          m_devices("MPUSB_SIM_DEVICES", nullptr),
          m_failOpen("MPUSB_SIM_FAIL_OPEN", nullptr),
          m_faults("MPUSB_SIM_FAULTS", nullptr),
          m_corrupt("MPUSB_SIM_CORRUPT_READ", nullptr),
          m_latency("MPUSB_SIM_LATENCY_MS", nullptr) {
        // The device before the update: a bootloader, an older firmware, an EEPROM.
        m_initialState.resize(SIM_PROGRAM_SIZE + SIM_EEPROM_SIZE);
        for (std::size_t i = 0; i < SIM_PROGRAM_SIZE; ++i)
            m_initialState[i] = static_cast<std::uint8_t>(i < FIRMWARE_BASE ? i * 13 + 7 : (i >> 4) & 0x3C);
        for (std::size_t i = 0; i < SIM_EEPROM_SIZE; ++i)
            m_initialState[SIM_PROGRAM_SIZE + i] = static_cast<std::uint8_t>(255 - i * 3);
        WriteBinaryFile(StatePath(), m_initialState);

        WriteTextFile(FirmwarePath(), MakeFirmwareHex(false));
        m_expectedImage = ObjcopyImage(FirmwarePath(), m_dir.File("expected.bin"));

        m_window =
            new MainWindow(nullptr, ID_MAINWINDOW, "MainWindow", wxDefaultPosition, wxSize(400, 300),
                           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    }
    ~SimUpdateTest() override { m_window->Destroy(); }

    std::string StatePath() const { return m_dir.File("sim-state.bin"); }
    std::string LogPath() const { return m_dir.File("sim.log"); }
    std::string FirmwarePath() const { return m_dir.File("firmware.hex"); }
    std::string EepromPath() const { return m_dir.File("eeprom.dat"); }

    wxButton* ProgramButton() const {
        return wxDynamicCast(m_window->FindWindow(ID_PROGRAM_BUTTON), wxButton);
    }

    // Presses "Program..." `times` times inside the main window's modal loop,
    // running `between` before each press.
    void PressProgram(int times = 1, std::function<void()> before = {}) {
        ShowModalAndDo(m_window, m_recorder, [this, times, before]() {
            for (int i = 0; i < times; ++i) {
                if (before) before();
                ClickButton(ProgramButton());
            }
            m_window->EndModal(wxID_OK);
        });
    }
    void ChooseFirmware(const std::string& path) {
        m_window->m_filePicker->SetPath(wxString::FromUTF8(path));
    }

    std::vector<std::uint8_t> DeviceProgram() const {
        auto state = ReadBinaryFile(StatePath());
        return {state.begin(), state.begin() + std::min(state.size(), SIM_PROGRAM_SIZE)};
    }
    std::vector<std::uint8_t> DeviceProgramRange() const {
        auto program = DeviceProgram();
        if (program.size() < SIM_PROGRAM_SIZE) return {};
        return {program.begin() + FIRMWARE_BASE, program.end()};
    }
    std::vector<std::uint8_t> InitialProgram() const {
        return {m_initialState.begin(), m_initialState.begin() + SIM_PROGRAM_SIZE};
    }
    std::vector<std::uint8_t> InitialEeprom() const {
        return {m_initialState.begin() + SIM_PROGRAM_SIZE, m_initialState.end()};
    }
    std::vector<std::string> SimLog() const { return ReadLines(LogPath()); }

    // The message boxes the test expects the update to show, each closed
    // with OK (a box nobody expected fails the test).
    void ExpectBoxes(int count) {
        for (int i = 0; i < count; ++i) m_recorder.QueueAnswer(wxID_OK);
    }

    // Message boxes as "caption|text".
    std::vector<wxString> Messages() const {
        std::vector<wxString> out;
        for (const auto& box : m_recorder.MessageBoxes()) out.push_back(box.caption + "|" + box.message);
        return out;
    }

    TempDir m_dir;
    ScopedChdir m_cwd;
    ScopedEnv m_state, m_log, m_devices, m_failOpen, m_faults, m_corrupt, m_latency;
    std::vector<std::uint8_t> m_initialState;
    std::vector<std::uint8_t> m_expectedImage;
    ModalRecorder m_recorder;
    MainWindow* m_window = nullptr;
};
