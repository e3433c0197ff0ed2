#pragma once
// What the bootloader does with one well-formed command and what it answers.

#include "device_memory.h"
#include "packet.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace sim {

struct CommandOutcome {
    std::optional<std::vector<std::uint8_t>> answer;  // nothing: the device stays silent
    bool identified = false;                          // a correct identification arrived
    bool memoryChanged = false;
};

// With carryOut false the command is answered as usual but has no effect.
// Program memory reads return the bytes at corruptRead inverted.
CommandOutcome RunCommand(const Packet& packet, DeviceMemory& memory, bool carryOut,
                          const std::set<std::uint32_t>& corruptRead);

}  // namespace sim
