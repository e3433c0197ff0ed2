#pragma once
// The bootloader's command handling for one plug-in of the emulated device:
// the same memory, flash and identification rules as the simulated device,
// whose core it runs. The memories live in a state file (program memory, then
// EEPROM) that is read at every plug-in and written after every change.
// For the bench's unplug points it can pull its own plug after a given number
// of commands, read from a file at every plug-in.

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
    // `unplugCountPath`, when not empty, names a file holding N: the device
    // unplugs itself after the N-th command of each plug-in (no file, or 0:
    // never).
    BootSession(std::string statePath, std::string unplugCountPath)
        : m_statePath(std::move(statePath)), m_unplugCountPath(std::move(unplugCountPath)) {}

    // A new plug-in: unidentified, memories read from the state file, the
    // unplug count read again and the commands counted from 0.
    // Returns 0 or an errno value.
    int Begin();

    // Whether this plug-in has run the number of commands after which the
    // device unplugs itself.
    bool UnplugDue() const { return m_unplugAfter != 0 && m_commandsRun >= m_unplugAfter; }
    unsigned long CommandsRun() const { return m_commandsRun; }

    // One packet from the OUT endpoint; the answer to send, or nothing when
    // the bootloader stays silent (malformed or unknown packet, any command
    // before a correct identify, a failed save).
    std::optional<std::vector<std::uint8_t>> Handle(const std::uint8_t* bytes, std::size_t size);

private:
    std::string m_statePath;
    std::string m_unplugCountPath;
    unsigned long m_unplugAfter = 0;
    unsigned long m_commandsRun = 0;
    sim::DeviceMemory m_memory = sim::DeviceMemory::Erased();
    sim::StateFile m_stateFile;
    bool m_identified = false;
};

}  // namespace boot_gadget
