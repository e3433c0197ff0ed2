#pragma once
// Test side of the simulated device: loads the library the way the updater
// does (by its file, with dlopen), builds command packets by hand and runs
// one connection per test in a fresh folder.

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

struct MpusbApi {
    std::uint32_t (*getDllVersion)();
    std::uint32_t (*getDeviceCount)(const char*);
    void* (*open)(std::uint32_t, const char*, const char*, std::uint32_t, std::uint32_t);
    std::uint32_t (*write)(void*, const void*, std::uint32_t, std::uint32_t*, std::uint32_t);
    std::uint32_t (*read)(void*, void*, std::uint32_t, std::uint32_t*, std::uint32_t);
    std::uint32_t (*readInt)(void*, void*, std::uint32_t, std::uint32_t*, std::uint32_t);
    std::int32_t (*close)(void*);

    // Loaded once per test process; fails the test when something is missing.
    static const MpusbApi& Get();
};

extern void* const INVALID_HANDLE;
extern const char SELECTOR[];  // "vid_04d8&pid_000b"
extern const char ENDPOINT[];  // "\\MCHP_EP1"

constexpr std::size_t PROGRAM_SIZE = 0x8000;
constexpr std::size_t STATE_SIZE = PROGRAM_SIZE + 0x100;  // program memory, then EEPROM

// Packets as the bootloader expects them: code, length, address low/high/upper,
// then `length` data bytes (missing ones zero).
Bytes Command(std::uint8_t code, std::uint8_t length, std::uint32_t address, const Bytes& data = {});
Bytes IdentifyPacket(const std::string& text = MPUSB_IDENT_TEXT);
Bytes EepromPacket(std::uint32_t address);
Bytes ErasePacket(std::uint32_t address);
Bytes WritePacket(std::uint32_t address, const Bytes& data);  // data: 48 bytes
Bytes ReadPacket(std::uint32_t address);

struct Reply {
    bool written = false;
    bool read = false;
    int error = 0;  // errno of the failing call
    Bytes answer;
};

class SimDeviceTest : public ::testing::Test {
protected:
    SimDeviceTest();
    ~SimDeviceTest() override;

    const MpusbApi& m_api = MpusbApi::Get();

    // Counts devices and opens both pipes, as the updater does.
    bool Connect();
    void Disconnect();
    // Writes the packet, then reads up to answerLength bytes.
    Reply Send(const Bytes& packet, std::uint32_t answerLength);
    bool Identify();
    Reply ReadAnswer(std::uint32_t length);

    Bytes State() const { return ReadBinaryFile(m_statePath); }
    void SetState(const Bytes& state) const { WriteBinaryFile(m_statePath, state); }

    TempDir m_dir;
    std::string m_statePath;
    void* m_out = INVALID_HANDLE;
    void* m_in = INVALID_HANDLE;

private:
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
};

// A state whose every byte differs from its neighbours and from 0xFF, so a
// change anywhere shows.
Bytes PatternState();
Bytes ErasedState();
