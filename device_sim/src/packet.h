#pragma once
// A command packet as the host sends it: byte 0 command code, byte 1 length,
// bytes 2-4 address (low, high, upper), data from byte 5. The host sends the
// five header bytes and exactly `length` data bytes, at most 64 in all.

#include "command_kind.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace sim {

constexpr std::size_t HEADER_SIZE = 5;
constexpr std::size_t MAX_PACKET_SIZE = 64;

struct Header {
    std::uint8_t code = 0;
    std::uint8_t length = 0;
    std::uint32_t address = 0;
};

struct Packet {
    Header header;
    CommandKind kind;
    const std::uint8_t* bytes;  // the whole packet, header included
    const std::uint8_t* data;   // header.length bytes
};

// The header as far as it was sent (missing bytes read as 0), for the log.
Header PeekHeader(const std::uint8_t* bytes, std::size_t size);

// Nothing when the bytes are not a well-formed packet: shorter than the
// header, longer than 64 bytes, or not 5 + length bytes long.
std::optional<Packet> ParsePacket(const std::uint8_t* bytes, std::size_t size);

}  // namespace sim
