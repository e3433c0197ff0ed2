#pragma once
// The file that keeps the device's memories between connections and
// processes: 32768 bytes of program memory, then 256 bytes of EEPROM, raw.

#include "device_memory.h"

#include <string>

namespace sim {

constexpr std::size_t kStateFileSize = kProgramSize + kEepromSize;

// Both return 0 on success or an errno value. A missing file is created
// erased; a file of another size is refused with EINVAL.
int LoadState(const std::string& path, DeviceMemory& memory);
int SaveState(const std::string& path, const DeviceMemory& memory);

}  // namespace sim
