#pragma once
// The check of a firmware file before the device is contacted: a file larger
// than any program image can come from is refused, and lines that the reader
// would decode although their checksum, digits or length byte are wrong are
// counted, so that the user decides before a damaged file is programmed (the
// verification after the update compares the device with the same image, so
// it cannot find such damage). The reader itself stays lenient.

#include <wx/string.h>

#include <cstddef>

// A full-size firmware file is about 90 KB.
constexpr std::size_t FIRMWARE_FILE_SIZE_LIMIT = 4 * 1024 * 1024;

enum class FirmwareFileStatus { Clean, Damaged, TooLarge, Unreadable };

struct FirmwareFileCheck {
    FirmwareFileStatus status = FirmwareFileStatus::Unreadable;
    int damagedLines = 0;      // lines the reader decodes whose checksum/digits/length byte are wrong
    int firstDamagedLine = 0;  // 1-based line number of the first one, as an editor counts
};

// Reads the file (refusing more than FIRMWARE_FILE_SIZE_LIMIT bytes while
// reading, so pipes and device files are bounded too) and checks it.
// `firmwareText` receives the text the reader decodes when readable.
FirmwareFileCheck CheckFirmwareFile(const wxString& path, wxString& firmwareText);

// Checks text already read: Clean or Damaged. Blanks around a line, empty
// lines and everything after the end-of-file record do not count.
FirmwareFileCheck CheckFirmwareText(const wxString& firmwareText);

// The user-facing texts, the same in the window and on the command line.
wxString DamagedFirmwareQuestion(const FirmwareFileCheck& check);  // ends with "Update anyway?"
wxString FirmwareTooLargeMessage(const wxString& path);
wxString FirmwareUnreadableMessage(const wxString& path);
