/*
 * Turns a program image into Intel HEX text built up in one string. ProgramImageHexText fixes the
 * record order: address record, data rows by rising address, end record. AppendRecord formats each
 * one, summing its bytes as it goes.
 */
#include "hex_writer.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr std::size_t HEX_ROW_SIZE = 16;
constexpr std::uint8_t RECORD_DATA = 0;
constexpr std::uint8_t RECORD_EXTENDED_LINEAR_ADDRESS = 4;

// One record: ":", length, address, type, data, checksum (two's complement
// of the sum of all the bytes before it).
void AppendRecord(std::string& out, std::uint8_t type, std::uint16_t address, const std::uint8_t* data,
                  std::size_t count) {
    char hex[3];
    unsigned sum = 0;
    auto appendByte = [&](unsigned byte) {
        std::snprintf(hex, sizeof hex, "%02X", byte & 0xFF);
        out += hex;
        sum += byte;
    };
    out += ':';
    appendByte(static_cast<unsigned>(count));
    appendByte(address >> 8);
    appendByte(address & 0xFF);
    appendByte(type);
    for (std::size_t i = 0; i < count; ++i) appendByte(data[i]);
    // The outer mask turns 0x100 into 0 when the sum's low byte is 0; the end record sums to 1 and
    // gets FF.
    appendByte((0x100 - (sum & 0xFF)) & 0xFF);
    out += "\r\n";
}

}  // namespace

std::string ProgramImageHexText(const ProgramImage& image) {
    std::string out;
    out.reserve((IMAGE_SIZE / HEX_ROW_SIZE + 2) * (11 + 2 * HEX_ROW_SIZE + 2));

    const std::uint8_t upperAddress[2] = {0, 0};  // every address lies below 0x10000
    AppendRecord(out, RECORD_EXTENDED_LINEAR_ADDRESS, 0, upperAddress, sizeof upperAddress);
    // IMAGE_SIZE is a multiple of 16, so the last row (offset 0x78F0, address 0x7FF0) stops
    // exactly at the image's end.
    for (std::size_t offset = 0; offset < IMAGE_SIZE; offset += HEX_ROW_SIZE)
        AppendRecord(out, RECORD_DATA, static_cast<std::uint16_t>(IMAGE_BASE + offset), image.data() + offset,
                     HEX_ROW_SIZE);
    AppendRecord(out, RECORD_END_OF_FILE, 0, nullptr, 0);
    return out;
}
