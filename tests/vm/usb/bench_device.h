#pragma once
// The emulated bootloader as the bench's guest shows it: its memory file and
// the program behind it, which unplugs and replugs it on a signal.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

constexpr std::size_t PROGRAM_SIZE = 0x8000;
constexpr std::size_t EEPROM_SIZE = 0x100;

struct DeviceImage {
    std::vector<std::uint8_t> program = std::vector<std::uint8_t>(PROGRAM_SIZE, 0xFF);
    std::vector<std::uint8_t> eeprom = std::vector<std::uint8_t>(EEPROM_SIZE, 0xFF);
};

// The environment the bench's init gives every command; empty when unset.
std::string BenchSetting(const char* name);

// The memory file as the device keeps it (program memory, then EEPROM).
bool ReadDeviceImage(DeviceImage& image);
bool WriteDeviceImage(const DeviceImage& image);

// Pulls the device's plug: the host sees it vanish. Empty or why not.
std::string Unplug();
// Plugs it in again and waits until the host has configured it (the device
// reads its memory file at that moment). Empty or why not.
std::string Plug();

// A random image, the same for the same seed.
DeviceImage RandomImage(unsigned seed);

}  // namespace bench
