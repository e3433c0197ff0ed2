#pragma once
// The five commands the bootloader understands, named as the call log and the
// fault list spell them.

#include <cstdint>

namespace sim {

enum class CommandKind { Identify, Eeprom, Erase, Write, Read, Unknown };

constexpr int KNOWN_KINDS = 5;  // Unknown is not counted

CommandKind KindOfCode(std::uint8_t code);
const char* KindName(CommandKind kind);  // "identify", ..., "unknown"

}  // namespace sim
