#include "firmware_file_check.h"

#include "hex_reader.h"

#include <wx/intl.h>

#include <array>
#include <cstdint>

namespace {

constexpr std::size_t RECORD_FRAME_BYTES = 5;  // length, offset (2), type, checksum

bool IsHexDigit(wxUniChar c) {
    const wxUniChar::value_type v = c.GetValue();
    return (v >= '0' && v <= '9') || (v >= 'A' && v <= 'F') || (v >= 'a' && v <= 'f');
}

// Whether a line, as the reader decodes it into `record`, is a sound record:
// hex digits only, as many as its length byte says, and a checksum that makes
// the sum of its bytes zero. On the end-of-file record only the record itself
// is looked at; what follows it on the line (a Ctrl-Z) is after the end.
bool IsSoundRecord(const wxString& characters, const std::uint8_t* record) {
    const std::size_t length = record[0];
    const std::size_t recordCharacters = 2 * (RECORD_FRAME_BYTES + length);
    const bool endOfFile = record[RECORD_TYPE_BYTE] == RECORD_END_OF_FILE;
    if (endOfFile ? characters.length() < recordCharacters : characters.length() != recordCharacters)
        return false;
    for (std::size_t i = 0; i < recordCharacters; ++i)
        if (!IsHexDigit(characters[i])) return false;

    unsigned sum = 0;
    for (std::size_t i = 0; i < RECORD_FRAME_BYTES + length; ++i) sum += record[i];
    return (sum & 0xFF) == 0;
}

}  // namespace

FirmwareFileCheck CheckFirmwareText(const wxString& firmwareText) {
    FirmwareFileCheck check;
    check.status = FirmwareFileStatus::Clean;
    std::array<std::uint8_t, RECORD_BUFFER_SIZE> record{};

    // The same lines, in the same order, as the image is built from.
    for (const FirmwareLine& line : SplitFirmwareLines(firmwareText)) {
        const wxString characters = RecordCharacters(line.text);
        if (characters.empty()) continue;  // a blank line
        record.fill(0);
        DecodeHexLine(line.text, record.data(), record.size());

        if (!IsSoundRecord(characters, record.data())) {
            if (check.damagedLines++ == 0) check.firstDamagedLine = line.number;
            check.status = FirmwareFileStatus::Damaged;
        }
        if (record[RECORD_TYPE_BYTE] == RECORD_END_OF_FILE) break;
    }
    return check;
}

FirmwareFileCheck CheckFirmwareFile(const wxString& path, wxString& firmwareText) {
    FirmwareFileCheck check;
    switch (ReadFirmwareFile(path, FIRMWARE_FILE_SIZE_LIMIT, firmwareText)) {
        case FirmwareReadResult::Read:
            return CheckFirmwareText(firmwareText);
        case FirmwareReadResult::TooLarge:
            check.status = FirmwareFileStatus::TooLarge;
            return check;
        case FirmwareReadResult::Unreadable:
            break;
    }
    check.status = FirmwareFileStatus::Unreadable;
    return check;
}

wxString DamagedFirmwareQuestion(const FirmwareFileCheck& check) {
    if (check.damagedLines == 1)
        return wxString::Format(_("The firmware file is damaged at line %d!\nUpdate anyway?"),
                                check.firstDamagedLine);
    return wxString::Format(
        _("The firmware file is damaged: %d lines, the first at line %d!\nUpdate anyway?"),
        check.damagedLines, check.firstDamagedLine);
}

wxString FirmwareTooLargeMessage(const wxString& path) {
    return wxString::Format(_("The firmware file is too large (more than %d MB):\n%s"),
                            static_cast<int>(FIRMWARE_FILE_SIZE_LIMIT / (1024 * 1024)), path);
}

wxString FirmwareUnreadableMessage(const wxString& path) {
    return wxString::Format(_("Cannot open the firmware file:\n%s"), path);
}
