#pragma once
// What the tests of drevlin-cli as a process share: a simulated device of
// their own (its state file and call log in the test's folder, no display,
// no faults), drevlin-cli run in that folder, and the helpers that read
// what it said and what the device holds.

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline constexpr std::size_t PROGRAM_SIZE = 0x8000;
inline constexpr std::size_t EEPROM_SIZE = 256;
inline constexpr std::size_t FIRMWARE_BASE = 0x0700;

using Bytes = std::vector<std::uint8_t>;

struct CliRun {
    int status = -1;
    std::string out, err;
};

// A device state file: program memory then EEPROM, filled from `seed`.
inline Bytes DeviceState(unsigned seed) {
    Bytes state(PROGRAM_SIZE + EEPROM_SIZE);
    for (auto& b : state) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    return state;
}

inline Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t to) {
    if (bytes.size() < to) return {};
    return {bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to)};
}
inline Bytes ProgramRange(const Bytes& state) {
    return Slice(state, FIRMWARE_BASE, PROGRAM_SIZE);
}
inline Bytes BootloaderArea(const Bytes& state) {
    return Slice(state, 0, FIRMWARE_BASE);
}
inline Bytes Eeprom(const Bytes& state) {
    return Slice(state, PROGRAM_SIZE, PROGRAM_SIZE + EEPROM_SIZE);
}

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The lines of `text` longer than 79 columns, which an 80-column console
// would wrap (mid-word); empty when none is.
inline std::string LinesOver79(const std::string& text) {
    std::string over;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end - start > 79) over += text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return over;
}

// `text` with each line feed read as a space: a message's words, however its
// lines were wrapped. A break inside a word shows as a space in it.
inline std::string Unwrapped(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// The simulated device, its state filled from `stateSeed`, and drevlin-cli
// run against it in the test's folder.
class CliFixture : public testing::Test {
protected:
    explicit CliFixture(unsigned stateSeed) : m_initialState(DeviceState(stateSeed)) {
        WriteBinaryFile(StatePath(), m_initialState);
    }

    std::string StatePath() const { return m_dir.File("state.bin"); }
    // The test's folder as the program sees it, links resolved.
    std::string RealDir() const { return std::filesystem::canonical(m_dir.Path()).string(); }
    Bytes State() const { return ReadBinaryFile(StatePath()); }
    std::string SimLog() const { return ReadTextFile(m_dir.File("sim.log")); }

    // Runs drevlin-cli in the test's folder with `arguments` (already quoted).
    CliRun Run(const std::string& arguments) const { return Shell("'" DREVLIN_CLI "' " + arguments); }

    // Runs a shell command in the test's folder.
    CliRun Shell(const std::string& command) const {
        const std::string line = "cd '" + m_dir.Path() + "' && " + command + " >'" + m_dir.File("cli.out") +
                                 "' 2>'" + m_dir.File("cli.err") + "'";
        CliRun run;
        const int raw = std::system(line.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = ReadTextFile(m_dir.File("cli.out"));
        run.err = ReadTextFile(m_dir.File("cli.err"));
        return run;
    }

    // objcopy's image of a HEX file, erased between records.
    Bytes Objcopy(const std::string& hexPath) const {
        const std::string bin = hexPath + ".bin";
        const std::string command =
            "objcopy -I ihex -O binary --gap-fill 0xff '" + hexPath + "' '" + bin + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ReadBinaryFile(bin);
    }

    TempDir m_dir;
    // No display: the command line must not need one.
    ScopedEnv m_display{"DISPLAY", nullptr};
    ScopedEnv m_wayland{"WAYLAND_DISPLAY", nullptr};
    ScopedEnv m_libraryPath{"LD_LIBRARY_PATH", SIM_LIB_DIR};
    ScopedEnv m_state{"MPUSB_SIM_STATE", m_dir.File("state.bin").c_str()};
    ScopedEnv m_log{"MPUSB_SIM_LOG", m_dir.File("sim.log").c_str()};
    ScopedEnv m_devices{"MPUSB_SIM_DEVICES", nullptr};
    ScopedEnv m_failOpen{"MPUSB_SIM_FAIL_OPEN", nullptr};
    ScopedEnv m_faults{"MPUSB_SIM_FAULTS", nullptr};
    ScopedEnv m_corrupt{"MPUSB_SIM_CORRUPT_READ", nullptr};
    ScopedEnv m_latency{"MPUSB_SIM_LATENCY_MS", nullptr};
    Bytes m_initialState;
};
