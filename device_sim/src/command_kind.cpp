/*
 * Translates command codes into kinds, and kinds into the words shared by the call log and the
 * fault list.
 */
#include "command_kind.h"

namespace sim {

CommandKind KindOfCode(std::uint8_t code) {
    switch (code) {
        case 0x7A:
            return CommandKind::Identify;
        case 0x04:
            return CommandKind::Eeprom;
        case 0x03:
            return CommandKind::Erase;
        case 0x02:
            return CommandKind::Write;
        case 0x01:
            return CommandKind::Read;
        // Includes the 0 that PeekHeader supplies for a missing first byte.
        default:
            return CommandKind::Unknown;
    }
}

// The fault list parser compares against these words, so changing one also changes which fault
// entries are accepted.
const char* KindName(CommandKind kind) {
    switch (kind) {
        case CommandKind::Identify:
            return "identify";
        case CommandKind::Eeprom:
            return "eeprom";
        case CommandKind::Erase:
            return "erase";
        case CommandKind::Write:
            return "write";
        case CommandKind::Read:
            return "read";
        case CommandKind::Unknown:
            break;
    }
    return "unknown";
}

}  // namespace sim
