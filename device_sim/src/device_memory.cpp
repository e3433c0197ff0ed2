/*
 * Applies the flash rules to the in-memory arrays and reports real changes, so that a command
 * without effect need not be saved. Addresses outside the changeable area are passed over without
 * an error.
 */
#include "device_memory.h"

namespace sim {

namespace {

bool Changeable(std::uint32_t address) {
    return address >= kBootloaderEnd && address < kProgramSize;
}

}  // namespace

DeviceMemory DeviceMemory::Erased() {
    DeviceMemory memory;
    memory.program.fill(kErased);
    memory.eeprom.fill(kErased);
    return memory;
}

bool DeviceMemory::EraseBlockAt(std::uint32_t address) {
    // Rounds down to the block's first byte: 0x0755 lies 0x15 into its block, so the start is
    // 0x0740.
    std::uint32_t start = address - address % kEraseBlockSize;
    // The bootloader's end is a block boundary, so a block is either all
    // changeable or not at all.
    if (!Changeable(start)) return false;
    bool changed = false;
    for (std::uint32_t a = start; a < start + kEraseBlockSize; ++a) {
        changed |= program[a] != kErased;
        program[a] = kErased;
    }
    return changed;
}

bool DeviceMemory::Program(std::uint32_t address, const std::uint8_t* data, std::size_t size) {
    bool changed = false;
    for (std::size_t i = 0; i < size; ++i) {
        std::uint32_t a = address + static_cast<std::uint32_t>(i);
        // Tested for each byte: four bytes written at 0x06FE change at most 0x0700 and 0x0701.
        if (!Changeable(a)) continue;
        // The AND can only clear bits: 0xF0 stored and 0x3C written leave 0x30.
        std::uint8_t cleared = program[a] & data[i];
        changed |= cleared != program[a];
        program[a] = cleared;
    }
    return changed;
}

std::uint8_t DeviceMemory::ProgramByte(std::uint32_t address) const {
    return address < kProgramSize ? program[address] : kErased;
}

std::uint8_t DeviceMemory::EepromByte(std::uint32_t address) const {
    return address < kEepromSize ? eeprom[address] : kErased;
}

}  // namespace sim
