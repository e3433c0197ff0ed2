#pragma once
// Firmware files (Intel HEX text, "*.hex" and "*.sys"): reading one, the
// check of what was read, the image of the device's program memory built from
// it, the compare of two images, and an image written back as Intel HEX.
//
// The text is decoded once, line by line, and the image is built later from
// what that pass kept. The pass judges each line (hex digits only, the length
// its length byte says, the right checksum) for the check, which refuses a
// file that is no Intel HEX and lets the user decide on a damaged one. The
// decoding and the image build themselves stay lenient: what a damaged line
// decodes to is placed as it is, and what cannot be used is skipped.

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

// Names of record types 0-5, for the trace line (named as the reader's
// documentation names the table).
extern const char* const RecordTypeNames[6];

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

// ---- The check of a firmware file before the device is contacted ----------
//
// A file larger than any program image can come from is refused, and so is a
// file that is no Intel HEX text at all (a binary image chosen by mistake);
// lines that the reader would decode although their checksum, digits or
// length byte are wrong are counted, and a missing end-of-file record (a copy
// or download cut off at a line end) is noted, so that the user decides
// before a damaged file is programmed (the verification after the update
// compares the device with the same image, so it cannot find such damage).

// A full-size firmware file is about 90 KB.
constexpr std::size_t FIRMWARE_FILE_SIZE_LIMIT = 4 * 1024 * 1024;

enum class FirmwareFileStatus {
    Clean,
    Damaged,  // damaged lines, no end-of-file record, or both: the user decides
    NotHex,   // no sound record at all, or more damaged lines than sound ones: refused
    TooLarge,
    Unreadable
};

struct FirmwareFileCheck {
    FirmwareFileStatus status = FirmwareFileStatus::Unreadable;
    int damagedLines = 0;          // lines the reader decodes whose checksum/digits/length byte are wrong
    int firstDamagedLine = 0;      // 1-based line number of the first one, as an editor counts
    int soundLines = 0;            // lines that are sound records, the end-of-file record included
    bool endOfFileRecord = false;  // the reader stops at one; without it the file may be cut off
};

// Reads the file (refusing more than FIRMWARE_FILE_SIZE_LIMIT bytes while
// reading, so pipes and device files are bounded too) and checks it.
// `decoded` receives what the reader decoded of it when it was read; the
// program image is built from that, the text is not kept.
FirmwareFileCheck CheckFirmwareFile(const wxString& path, DecodedFirmware& decoded);

// Checks text already read, decoding it into `decoded`: Clean, Damaged or
// NotHex. Blanks around a line, empty lines and everything after the
// end-of-file record do not count.
FirmwareFileCheck CheckFirmwareText(const wxString& firmwareText, DecodedFirmware& decoded);

// The user-facing texts, the same in the window and on the command line.
wxString DamagedFirmwareQuestion(const FirmwareFileCheck& check);  // ends with "Update anyway?"
wxString FirmwareNotHexMessage(const wxString& path);
wxString FirmwareTooLargeMessage(const wxString& path);
wxString FirmwareUnreadableMessage(const wxString& path);
// "The firmware file holds no program data for addresses 0x0700-0x7FFF:\n<path>":
// an update from such a file would leave the device erased.
wxString NoProgramDataMessage(const wxString& firmwarePath);

// ---- Images compared and written -----------------------------------------

// The image offset of the first byte where `readBack` differs from
// `expected`; IMAGE_SIZE when the device holds the image. The update reports
// it in its error box, drevlin-cli verify in its result line.
std::size_t FirstDifference(const ProgramImage& expected, const ProgramImage& readBack);

// The device address of an image offset (0x0700 + offset).
inline std::uint32_t DeviceAddress(std::size_t imageOffset) {
    return static_cast<std::uint32_t>(IMAGE_BASE + imageOffset);
}

// Program memory as an Intel HEX file, the form the updater reads back:
// an extended linear address record (upper address 0), one 16-byte data
// record per row of 0x0700-0x7FFF, every row written (erased ones too), and
// the end-of-file record. Lines end in CR LF, as the usual tools write them.
std::string ProgramImageHexText(const ProgramImage& image);
