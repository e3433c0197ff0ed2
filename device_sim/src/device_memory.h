#pragma once
// The device's memories and the rules of its flash: an erase sets a whole
// 64-byte block to 0xFF, a write can only clear bits. The bootloader's own
// area and anything at 0x8000 and above are never changed.

#include <array>
#include <cstddef>
#include <cstdint>

namespace sim {

constexpr std::uint32_t PROGRAM_SIZE = 0x8000;
constexpr std::uint32_t EEPROM_SIZE = 0x100;
constexpr std::uint32_t BOOTLOADER_END = 0x0700;  // 0x0000-0x06FF belongs to the bootloader
constexpr std::uint32_t ERASE_BLOCK_SIZE = 64;
constexpr std::uint8_t ERASED = 0xFF;

struct DeviceMemory {
    std::array<std::uint8_t, PROGRAM_SIZE> program;
    std::array<std::uint8_t, EEPROM_SIZE> eeprom;

    static DeviceMemory Erased();

    // Both return whether any byte changed.
    bool EraseBlockAt(std::uint32_t address);
    bool Program(std::uint32_t address, const std::uint8_t* data, std::size_t size);

    // 0xFF outside the memory, never wrapped round.
    std::uint8_t ProgramByte(std::uint32_t address) const;
    std::uint8_t EepromByte(std::uint32_t address) const;
};

}  // namespace sim
