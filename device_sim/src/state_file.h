#pragma once
// The file that keeps the device's memories between connections and
// processes: 32768 bytes of program memory, then 256 bytes of EEPROM, raw.

#include "device_memory.h"
#include "system.h"

#include <array>
#include <cstdint>
#include <string>

namespace sim {

constexpr std::size_t STATE_FILE_SIZE = PROGRAM_SIZE + EEPROM_SIZE;

// The state file of one connection, kept open from its loading to Close():
// each save writes only the bytes that changed since the file was last
// written, in place, so that a command costs a write of a few bytes instead
// of an open, a write of the whole file and a close.
class StateFile {
public:
    StateFile() = default;
    ~StateFile();
    StateFile(const StateFile&) = delete;
    StateFile& operator=(const StateFile&) = delete;

    // Opens the file and loads it into `memory`. A missing file is created
    // erased; a file of another size is refused with EINVAL. Returns 0 or an
    // errno value.
    int Open(const std::string& path, DeviceMemory& memory);
    // Writes the bytes of `memory` that differ from what the file holds (one
    // piece, from the first changed byte to the last). Returns 0 or an errno
    // value.
    int Save(const DeviceMemory& memory);
    void Close();

private:
    FileHandle m_file = NO_FILE;
    std::array<std::uint8_t, STATE_FILE_SIZE> m_written{};  // what the file holds
};

}  // namespace sim
