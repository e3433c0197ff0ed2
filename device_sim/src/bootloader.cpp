#include "bootloader.h"

#include <cstring>

namespace sim {

namespace {

constexpr char IDENT_TEXT[] = MPUSB_IDENT_TEXT;
constexpr std::size_t IDENT_SIZE = sizeof IDENT_TEXT - 1;
static_assert(IDENT_SIZE == 9, "the identification text has nine characters");

// The read commands answer with the header they were sent, then the data.
std::vector<std::uint8_t> EchoHeader(const Packet& packet) {
    return std::vector<std::uint8_t>(packet.bytes, packet.bytes + HEADER_SIZE);
}

CommandOutcome Identify(const Packet& packet, bool carryOut) {
    CommandOutcome outcome;
    if (packet.header.length != IDENT_SIZE || std::memcmp(packet.data, IDENT_TEXT, IDENT_SIZE) != 0)
        return outcome;
    outcome.identified = carryOut;
    std::vector<std::uint8_t> answer = EchoHeader(packet);
    answer.insert(answer.end(), IDENT_TEXT, IDENT_TEXT + IDENT_SIZE);
    outcome.answer = answer;
    return outcome;
}

CommandOutcome ReadEeprom(const Packet& packet, const DeviceMemory& memory) {
    std::vector<std::uint8_t> answer = EchoHeader(packet);
    // ParsePacket allows 64 bytes in all, so length is at most 59 and the answer never grows
    // beyond 64.
    for (std::uint32_t i = 0; i < packet.header.length; ++i)
        answer.push_back(memory.EepromByte(packet.header.address + i));
    return CommandOutcome{answer};
}

CommandOutcome ReadProgram(const Packet& packet, const DeviceMemory& memory,
                           const std::set<std::uint32_t>& corruptRead) {
    std::vector<std::uint8_t> answer = EchoHeader(packet);
    for (std::uint32_t i = 0; i < packet.header.length; ++i) {
        std::uint32_t address = packet.header.address + i;
        std::uint8_t value = memory.ProgramByte(address);
        // Flips all eight bits of the answered byte, so 0x3C is sent as 0xC3 while the stored byte
        // stays as it is.
        if (corruptRead.count(address)) value ^= 0xFF;
        answer.push_back(value);
    }
    return CommandOutcome{answer};
}

// Erase and write answer with a single byte, their command code.
CommandOutcome Acknowledge(const Packet& packet, bool changed) {
    CommandOutcome outcome;
    outcome.answer = std::vector<std::uint8_t>{packet.header.code};
    outcome.memoryChanged = changed;
    return outcome;
}

}  // namespace

CommandOutcome RunCommand(const Packet& packet, DeviceMemory& memory, bool carryOut,
                          const std::set<std::uint32_t>& corruptRead) {
    switch (packet.kind) {
        case CommandKind::Identify:
            return Identify(packet, carryOut);
        case CommandKind::Eeprom:
            return ReadEeprom(packet, memory);
        case CommandKind::Read:
            return ReadProgram(packet, memory, corruptRead);
        case CommandKind::Erase:
            // carryOut comes first so that && skips the erase when it is false; the host still
            // gets its 0x03 back.
            return Acknowledge(packet, carryOut && memory.EraseBlockAt(packet.header.address));
        case CommandKind::Write:
            return Acknowledge(
                packet, carryOut && memory.Program(packet.header.address, packet.data, packet.header.length));
        case CommandKind::Unknown:
            break;
    }
    return CommandOutcome{};
}

}  // namespace sim
