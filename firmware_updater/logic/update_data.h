#pragma once
// The values one update works on. The program keeps one set for its whole
// run; tests make their own.

#include "boot_protocol.h"
#include "hex_reader.h"

#include <array>
#include <cstdint>

using EepromImage = std::array<std::uint8_t, EEPROM_SIZE>;

struct UpdateData {
    DecodedFirmware firmware;      // what the check decoded of the last firmware file read
    ProgramImage programImage{};   // what the device is to hold
    ProgramImage readBackImage{};  // what the device gave back
    EepromImage eepromBackup{};    // byte k = EEPROM address k
};
