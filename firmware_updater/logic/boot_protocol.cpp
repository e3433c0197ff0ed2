/*
 * Builds the bootloader's command packets without sending them; no state is kept between calls.
 * Each public Make function goes through MakePacket, which fills the five header bytes and both
 * counts, and the identify and write commands then add their data behind the header. Callers give
 * program memory positions as offsets into the image, which ProgramAddress turns into device
 * addresses.
 */
#include "boot_protocol.h"

#include <algorithm>

namespace {

constexpr std::size_t COMMAND_BYTE = 0;
constexpr std::size_t LENGTH_BYTE = 1;
constexpr std::size_t ADDRESS_LOW_BYTE = 2;
constexpr std::size_t ADDRESS_HIGH_BYTE = 3;
constexpr std::size_t ADDRESS_UPPER_BYTE = 4;
constexpr std::size_t DATA_BYTE = BOOT_HEADER_SIZE;

constexpr std::size_t ERASE_LENGTH = 2;  // the erase command carries two zero bytes
constexpr std::uint32_t ERASE_ANSWER = 1;
constexpr std::uint32_t WRITE_ANSWER = 1;

// sizeof counts the terminating zero, hence the + 1. MakeIdentify copies exactly nine characters,
// so a shorter text would be read past its end.
static_assert(sizeof(MPUSB_IDENT_TEXT) == IDENT_TEXT_SIZE + 1, "the identification text has nine characters");

// A cleared packet with its header filled in; sends 5 + `length` bytes.
BootPacket MakePacket(BootCommandCode command, std::size_t length, std::uint32_t address,
                      std::uint32_t expectedAnswer) {
    // The erase command's two data bytes are never set later and rely on this clearing.
    BootPacket packet{};
    packet.bytes[COMMAND_BYTE] = command;
    packet.bytes[LENGTH_BYTE] = static_cast<std::uint8_t>(length);
    // The address goes out low byte first: image offset 48 is device address 0x0730, sent as 30 07
    // 00.
    packet.bytes[ADDRESS_LOW_BYTE] = static_cast<std::uint8_t>(address & 0xFF);
    packet.bytes[ADDRESS_HIGH_BYTE] = static_cast<std::uint8_t>((address >> 8) & 0xFF);
    packet.bytes[ADDRESS_UPPER_BYTE] = static_cast<std::uint8_t>((address >> 16) & 0xFF);
    packet.bytesToSend = static_cast<std::uint32_t>(BOOT_HEADER_SIZE + length);
    packet.expectedAnswer = expectedAnswer;
    return packet;
}

std::uint32_t ProgramAddress(std::size_t imageOffset) {
    return static_cast<std::uint32_t>(IMAGE_BASE + imageOffset);
}

}  // namespace

const char* IdentificationText() {
    return MPUSB_IDENT_TEXT;
}

BootPacket MakeIdentify(std::uint32_t expectedAnswer) {
    BootPacket packet = MakePacket(CMD_IDENTIFY, IDENT_TEXT_SIZE, 0, expectedAnswer);
    std::copy_n(IdentificationText(), IDENT_TEXT_SIZE, packet.bytes + DATA_BYTE);
    return packet;
}

BootPacket MakeReadEeprom(std::uint8_t eepromAddress) {
    return MakePacket(CMD_READ_EEPROM, EEPROM_BLOCK, eepromAddress,
                      static_cast<std::uint32_t>(BOOT_HEADER_SIZE + EEPROM_BLOCK));
}

BootPacket MakeEraseProgramMemory(std::size_t imageOffset) {
    return MakePacket(CMD_ERASE_PROGRAM_MEMORY, ERASE_LENGTH, ProgramAddress(imageOffset), ERASE_ANSWER);
}

BootPacket MakeWriteProgramMemory(std::size_t imageOffset, const ProgramImage& image) {
    BootPacket packet =
        MakePacket(CMD_WRITE_PROGRAM_MEMORY, WRITE_BLOCK, ProgramAddress(imageOffset), WRITE_ANSWER);
    // The last block reaches past the image (device addresses 0x8000 on):
    // those bytes go out erased, the image is never read past its end.
    for (std::size_t j = 0; j < WRITE_BLOCK; ++j) {
        // The last block starts at offset 30960, so from j = 16 on the index reaches the image's
        // 30976 bytes.
        const std::size_t index = imageOffset + j;
        packet.bytes[DATA_BYTE + j] = index < image.size() ? image[index] : 0xFF;
    }
    return packet;
}

BootPacket MakeReadProgramMemory(std::size_t imageOffset) {
    // The length field is the number of bytes wanted back, yet MakePacket counts it as data too,
    // so 48 zero bytes follow the header.
    return MakePacket(CMD_READ_PROGRAM_MEMORY, WRITE_BLOCK, ProgramAddress(imageOffset),
                      static_cast<std::uint32_t>(BOOT_HEADER_SIZE + WRITE_BLOCK));
}
