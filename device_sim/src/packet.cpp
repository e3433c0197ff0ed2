/*
 * Decodes raw packet bytes, either leniently for whatever arrived or strictly for a complete
 * packet.
 */
#include "packet.h"

namespace sim {

Header PeekHeader(const std::uint8_t* bytes, std::size_t size) {
    auto at = [&](std::size_t i) -> std::uint32_t { return i < size ? bytes[i] : 0; };
    Header header;
    header.code = static_cast<std::uint8_t>(at(0));
    header.length = static_cast<std::uint8_t>(at(1));
    // Lowest byte first: 40 07 00 gives 0x000740.
    header.address = at(2) | at(3) << 8 | at(4) << 16;
    return header;
}

std::optional<Packet> ParsePacket(const std::uint8_t* bytes, std::size_t size) {
    if (size < HEADER_SIZE || size > MAX_PACKET_SIZE) return std::nullopt;
    Header header = PeekHeader(bytes, size);
    if (size != HEADER_SIZE + header.length) return std::nullopt;
    // Both pointers refer to the caller's buffer, which must outlive the packet.
    return Packet{header, KindOfCode(header.code), bytes, bytes + HEADER_SIZE};
}

}  // namespace sim
