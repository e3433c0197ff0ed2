#pragma once
// The check of a firmware file before the device is contacted: a file larger
// than any program image can come from is refused, and so is a file that is
// no Intel HEX text at all (a binary image chosen by mistake); lines that the
// reader would decode although their checksum, digits or length byte are
// wrong are counted, and a missing end-of-file record (a copy or download cut
// off at a line end) is noted, so that the user decides before a damaged file
// is programmed (the verification after the update compares the device with
// the same image, so it cannot find such damage). The reader itself stays
// lenient.

#include "hex_reader.h"

#include <wx/string.h>

#include <cstddef>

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
