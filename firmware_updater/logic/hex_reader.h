#pragma once
// Firmware files (Intel HEX text, "*.hex" and "*.sys") and the image of the
// device's program memory built from them. The reader is lenient on purpose:
// it checks no checksum, length or digit and skips what it cannot use. The
// text is decoded once, line by line, and the image is built later from what
// that pass kept.

#include <wx/string.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint32_t IMAGE_BASE = 0x0700;  // first device address the image mirrors
constexpr std::size_t IMAGE_SIZE = 0x7900;    // bytes, device addresses 0x0700-0x7FFF
constexpr std::size_t RECORD_BUFFER_SIZE = 512;

// Byte i is device address IMAGE_BASE + i; 0xFF where no record placed data.
using ProgramImage = std::array<std::uint8_t, IMAGE_SIZE>;

// Names of record types 0-5, for the trace line.
extern const char* const RECORD_TYPE_NAMES[6];

enum class FirmwareReadResult { Read, TooLarge, Unreadable };

// Reads the whole file as it is. A file longer than `sizeLimit` bytes is
// refused as soon as the reading passes the limit, so that a pipe or a
// device file (which have no size) cannot make it read without end. `bytes`
// changes only when the file was read. Shows and logs nothing: the caller
// tells the user.
FirmwareReadResult ReadFirmwareBytes(const wxString& path, std::size_t sizeLimit, std::string& bytes);

// The same as text: each byte becomes one character (ISO-8859-1).
FirmwareReadResult ReadFirmwareFile(const wxString& path, std::size_t sizeLimit, wxString& firmwareText);

// Decodes one line into `record` (length, offset high, offset low, type, data...,
// checksum). Never writes past `recordSize` bytes. Characters that are not hex
// digits count as -1; nothing is checked. Every ":", line feed and carriage
// return is left out, and so are the blanks (spaces, tabs) around the record.
void DecodeHexLine(const wxString& line, std::uint8_t* record, std::size_t recordSize);

// The record type of a decoded line that ends the file: nothing after it is looked at.
constexpr std::uint8_t RECORD_END_OF_FILE = 1;
constexpr std::size_t RECORD_TYPE_BYTE = 3;

// The part of a record buffer that the image build reads: the four header
// bytes and at most 255 data bytes.
constexpr std::size_t RECORD_USED_BYTES = 4 + 255;

// One line of the firmware text as the decoding pass met it. Lines are cut
// at every line feed and carriage return; empty ones are left out.
struct DecodedLine {
    std::uint32_t index = 0;         // among the non-empty lines, from 0 (the trace line's number)
    std::uint32_t number = 0;        // as an editor counts, from 1 (CR LF, LF and a lone CR each end a line)
    std::uint32_t firstByte = 0;     // where its bytes start in DecodedFirmware::bytes
    std::uint16_t decodedBytes = 0;  // bytes the decoder wrote, at most RECORD_USED_BYTES
    std::uint16_t clearedBytes = 0;  // bytes the decoder cleared first, at most RECORD_USED_BYTES
    bool sound = false;              // hex digits only, as many as its length byte says, right checksum
};

// What the decoding pass kept of a firmware text: every line that holds
// more than blanks, up to and including the first one that decodes as the
// end-of-file record (nothing after it is kept), with the record bytes the
// decoder made of it.
struct DecodedFirmware {
    std::vector<DecodedLine> lines;
    std::vector<std::uint8_t> bytes;
    bool endOfFileRecord = false;  // the last kept line decodes as the end-of-file record
};

// The one pass over the text: decodes every line once, as DecodeHexLine
// does, and notes whether it is a sound record. Replaces `decoded`.
void DecodeFirmwareText(const wxString& firmwareText, DecodedFirmware& decoded);
// The same over a file's bytes, one character per byte as ReadFirmwareFile
// makes them.
void DecodeFirmwareBytes(const std::string& bytes, DecodedFirmware& decoded);

// Fills `image` from what the decoding pass kept (all 0xFF first): every
// line in order until the end-of-file record, the last line too when the
// file has none, each decoded into `record`, the work buffer lent by the
// caller, exactly as DecodeHexLine would decode its text there. Returns how
// many data bytes were placed in the image (0 when nothing of the file lands
// in the program range).
std::size_t BuildProgramImage(const DecodedFirmware& decoded, std::uint8_t* record, std::size_t recordSize,
                              ProgramImage& image);
