/*
 * Applies the flash rules to byte arrays in memory: erasing and programming test addresses against
 * the changeable range and report a real difference, so repeating either with the same input
 * returns false.
 */
#include "device_memory.h"

namespace sim {

namespace {

bool Changeable(std::uint32_t address) {
    return address >= BOOTLOADER_END && address < PROGRAM_SIZE;
}

}  // namespace

DeviceMemory DeviceMemory::Erased() {
    DeviceMemory memory;
    memory.program.fill(ERASED);
    memory.eeprom.fill(ERASED);
    return memory;
}

bool DeviceMemory::EraseBlockAt(std::uint32_t address) {
    // Rounds down to the block's first byte: 0x0775 % 64 is 0x35, so the block starts at 0x0740.
    std::uint32_t start = address - address % ERASE_BLOCK_SIZE;
    // The bootloader's end is a block boundary, so a block is either all
    // changeable or not at all.
    if (!Changeable(start)) return false;
    bool changed = false;
    for (std::uint32_t a = start; a < start + ERASE_BLOCK_SIZE; ++a) {
        changed |= program[a] != ERASED;
        program[a] = ERASED;
    }
    return changed;
}

bool DeviceMemory::Program(std::uint32_t address, const std::uint8_t* data, std::size_t size) {
    bool changed = false;
    for (std::size_t i = 0; i < size; ++i) {
        std::uint32_t a = address + static_cast<std::uint32_t>(i);
        // Skipped byte by byte, so data starting at 0x06FE still lands from 0x0700 on.
        if (!Changeable(a)) continue;
        // The AND keeps cleared bits cleared: 0xF0 written over 0x3C leaves 0x30.
        std::uint8_t cleared = program[a] & data[i];
        changed |= cleared != program[a];
        program[a] = cleared;
    }
    return changed;
}

std::uint8_t DeviceMemory::ProgramByte(std::uint32_t address) const {
    return address < PROGRAM_SIZE ? program[address] : ERASED;
}

std::uint8_t DeviceMemory::EepromByte(std::uint32_t address) const {
    return address < EEPROM_SIZE ? eeprom[address] : ERASED;
}

}  // namespace sim
