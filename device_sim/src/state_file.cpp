#include "state_file.h"

#include "system.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace sim {

// The whole file in one write, in place rather than truncating first, so that
// a reader never sees a half-written file and a killed process leaves the
// last state behind.
int SaveState(const std::string& path, const DeviceMemory& memory) {
    std::vector<std::uint8_t> bytes(memory.program.begin(), memory.program.end());
    bytes.insert(bytes.end(), memory.eeprom.begin(), memory.eeprom.end());
    return WriteFileInPlace(path, bytes.data(), bytes.size());
}

int LoadState(const std::string& path, DeviceMemory& memory) {
    std::vector<std::uint8_t> bytes(kStateFileSize);
    int error = ReadWholeFile(path, bytes.data(), bytes.size());
    if (error == ENOENT) {
        memory = DeviceMemory::Erased();
        return SaveState(path, memory);
    }
    if (error) return error;
    std::copy_n(bytes.begin(), kProgramSize, memory.program.begin());
    std::copy_n(bytes.begin() + kProgramSize, kEepromSize, memory.eeprom.begin());
    return 0;
}

}  // namespace sim
