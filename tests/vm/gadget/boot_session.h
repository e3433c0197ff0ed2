#pragma once
// The bootloader's command handling for one plug-in of the emulated device:
// the same memory, flash and identification rules as the simulated device,
// whose core it runs. The memories live in a state file (program memory, then
// EEPROM) that is read at every plug-in and written after every change.

#include "device_memory.h"
#include "state_file.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace boot_gadget {

class BootSession {
public:
    explicit BootSession(std::string statePath) : m_statePath(std::move(statePath)) {}

    // A new plug-in: unidentified, memories read from the state file.
    // Returns 0 or an errno value.
    int Begin();

    // One packet from the OUT endpoint; the answer to send, or nothing when
    // the bootloader stays silent (malformed or unknown packet, any command
    // before a correct identify, a failed save).
    std::optional<std::vector<std::uint8_t>> Handle(const std::uint8_t* bytes, std::size_t size);

private:
    std::string m_statePath;
    sim::DeviceMemory m_memory = sim::DeviceMemory::Erased();
    sim::StateFile m_stateFile;
    bool m_identified = false;
};

}  // namespace boot_gadget
