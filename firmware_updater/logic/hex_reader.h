#pragma once
// Firmware files (Intel HEX text, "*.hex" and "*.sys") and the image of the
// device's program memory built from them. The reader is lenient on purpose:
// it checks no checksum, length or digit and skips what it cannot use.

#include <wx/string.h>

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::uint32_t IMAGE_BASE = 0x0700;  // first device address the image mirrors
constexpr std::size_t IMAGE_SIZE = 0x7900;    // bytes, device addresses 0x0700-0x7FFF
constexpr std::size_t RECORD_BUFFER_SIZE = 512;

// Byte i is device address IMAGE_BASE + i; 0xFF where no record placed data.
using ProgramImage = std::array<std::uint8_t, IMAGE_SIZE>;

// Names of record types 0-5, for the trace line.
extern const char* const RecordTypeNames[6];

// Reads the whole file; each byte becomes one character (ISO-8859-1).
// False when the file cannot be opened or read; shows and logs nothing, so
// the caller tells the user.
bool ReadFirmwareFile(const wxString& path, wxString& firmwareText);

// Decodes one line into `record` (length, offset high, offset low, type, data...,
// checksum). Never writes past `recordSize` bytes.
void DecodeHexLine(const wxString& line, std::uint8_t* record, std::size_t recordSize);

// Fills `image` from the firmware text (all 0xFF first). `record` is the work
// buffer lent by the caller. Returns how many data bytes were placed in the
// image (0 when nothing of the file lands in the program range).
std::size_t BuildProgramImage(const wxString& firmwareText, std::uint8_t* record, std::size_t recordSize,
                              ProgramImage& image);
