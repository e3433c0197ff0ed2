#pragma once
// Reading the device without changing it, over a connection that is open:
// its whole EEPROM, and its program memory 0x0700-0x7FFF.

#include "update_data.h"
#include "update_environment.h"

#include <cstdint>

// Identifies itself (asking for no answer), then reads the 256 EEPROM bytes,
// 16 per command. False at the first command that does not bring its full
// answer. Uses an answer buffer of its own, released before it returns.
bool ReadDeviceEeprom(MpusbLink& link, EepromImage& eeprom);

// Reads program memory 0x0700-0x7FFF into `image`, 48 bytes per command,
// driving the Program gauge (full at the end). False at the first command
// that does not bring its full answer. `answer` holds at least 53 bytes.
bool ReadProgramPass(MpusbLink& link, UpdateProgress& progress, ProgramImage& image, std::uint8_t* answer);
