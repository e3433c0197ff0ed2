#pragma once
// The bootloader's commands: one 64-byte packet out, one answer back.

#include "hex_reader.h"

#include <cstddef>
#include <cstdint>

constexpr std::size_t BOOT_PACKET_SIZE = 64;
constexpr std::size_t BOOT_HEADER_SIZE = 5;
constexpr std::uint32_t BOOT_TIMEOUT_MS = 1000;
constexpr std::size_t IDENT_TEXT_SIZE = 9;
// Answer bytes an Identify asks for: the update and the reads of program
// memory take the whole 14-byte answer, the EEPROM backup none.
constexpr std::uint32_t IDENTIFY_FULL_ANSWER = BOOT_HEADER_SIZE + IDENT_TEXT_SIZE;
constexpr std::uint32_t IDENTIFY_NO_ANSWER = 0;

enum BootCommandCode : std::uint8_t {
    CMD_READ_PROGRAM_MEMORY = 0x01,
    CMD_WRITE_PROGRAM_MEMORY = 0x02,
    CMD_ERASE_PROGRAM_MEMORY = 0x03,
    CMD_READ_EEPROM = 0x04,
    CMD_IDENTIFY = 0x7A,
};

constexpr std::size_t ERASE_BLOCK = 64;  // bytes per erase command
constexpr std::size_t WRITE_BLOCK = 48;  // bytes per write / read command
constexpr std::size_t EEPROM_SIZE = 256;
constexpr std::size_t EEPROM_BLOCK = 16;
// The longest answer a read brings: ReadProgramMemory's 5 + 48 bytes.
constexpr std::size_t READ_ANSWER_SIZE = BOOT_HEADER_SIZE + WRITE_BLOCK;

// One command ready to send: the packet (bytes not set are zero), how many of
// its bytes go out (5 + length field) and how many answer bytes are expected.
struct BootPacket {
    std::uint8_t bytes[BOOT_PACKET_SIZE];
    std::uint32_t bytesToSend;
    std::uint32_t expectedAnswer;
};

// The identification text the bootloader accepts (a build setting).
const char* IdentificationText();

BootPacket MakeIdentify(std::uint32_t expectedAnswer);  // IDENTIFY_FULL_ANSWER or IDENTIFY_NO_ANSWER
BootPacket MakeReadEeprom(std::uint8_t eepromAddress);  // 0x00-0xF0
BootPacket MakeEraseProgramMemory(std::size_t imageOffset);
// Carries the 48 image bytes from `imageOffset`; bytes beyond the image's end are 0xFF.
BootPacket MakeWriteProgramMemory(std::size_t imageOffset, const ProgramImage& image);
BootPacket MakeReadProgramMemory(std::size_t imageOffset);
