#pragma once
// Firmware files (Intel HEX text, "*.hex" and "*.sys") and the image of the
// device's program memory built from them. The reader is lenient on purpose:
// it checks no checksum, length or digit and skips what it cannot use.

#include <wx/string.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::uint32_t IMAGE_BASE = 0x0700;  // first device address the image mirrors
constexpr std::size_t IMAGE_SIZE = 0x7900;    // bytes, device addresses 0x0700-0x7FFF
constexpr std::size_t RECORD_BUFFER_SIZE = 512;

// Byte i is device address IMAGE_BASE + i; 0xFF where no record placed data.
using ProgramImage = std::array<std::uint8_t, IMAGE_SIZE>;

// Names of record types 0-5, for the trace line.
extern const char* const RecordTypeNames[6];

enum class FirmwareReadResult { Read, TooLarge, Unreadable };

// Reads the whole file; each byte becomes one character (ISO-8859-1). A file
// longer than `sizeLimit` bytes is refused as soon as the reading passes the
// limit, so that a pipe or a device file (which have no size) cannot make it
// read without end. `firmwareText` changes only when the file was read.
// Shows and logs nothing: the caller tells the user.
FirmwareReadResult ReadFirmwareFile(const wxString& path, std::size_t sizeLimit, wxString& firmwareText);

// One line of firmware text: its text without the line break, and its number
// as an editor counts it (from 1; CR LF, LF and a lone CR each end a line).
struct FirmwareLine {
    wxString text;
    int number = 0;
};

// The lines of the firmware text that the reader looks at, in file order:
// every line feed and carriage return separates, and empty lines are left out.
std::vector<FirmwareLine> SplitFirmwareLines(const wxString& firmwareText);

// What of a line the decoder turns into bytes: every ":", line feed and
// carriage return removed, wherever they stand, and the blanks (spaces, tabs)
// before and after the record trimmed.
wxString RecordCharacters(const wxString& line);

// Decodes one line into `record` (length, offset high, offset low, type, data...,
// checksum). Never writes past `recordSize` bytes. Characters that are not hex
// digits count as -1; nothing is checked.
void DecodeHexLine(const wxString& line, std::uint8_t* record, std::size_t recordSize);

// The record type of a decoded line that ends the file: nothing after it is looked at.
constexpr std::uint8_t RECORD_END_OF_FILE = 1;
constexpr std::size_t RECORD_TYPE_BYTE = 3;

// Fills `image` from the firmware text (all 0xFF first): every line is decoded
// in order until the end-of-file record, the last line too when the file has
// none. `record` is the work buffer lent by the caller. Returns how many data
// bytes were placed in the image (0 when nothing of the file lands in the
// program range).
std::size_t BuildProgramImage(const wxString& firmwareText, std::uint8_t* record, std::size_t recordSize,
                              ProgramImage& image);
