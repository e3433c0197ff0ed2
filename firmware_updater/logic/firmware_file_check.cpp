/*
 * Judges a firmware file by counting its sound and damaged lines. A file's bytes or a given text
 * are decoded by the hex reader into the caller's DecodedFirmware, and CheckDecoded derives the
 * status from that. The remaining functions turn a result or a path into the text shown to the
 * user.
 */
#include "firmware_file_check.h"

#include <wx/intl.h>

namespace {

// Damaged lines may equal the sound ones but not outnumber them: 3 sound and 3 damaged give
// Damaged, 3 and 4 give NotHex. An empty file has no sound line and is NotHex as well.
FirmwareFileCheck CheckDecoded(const DecodedFirmware& decoded) {
    FirmwareFileCheck check;
    for (const DecodedLine& line : decoded.lines) {
        if (line.sound) {
            ++check.soundLines;
        } else if (check.damagedLines++ == 0) {
            // The count is compared before it is incremented, so only the first damaged line gets
            // here.
            check.firstDamagedLine = static_cast<int>(line.number);
        }
    }
    check.endOfFileRecord = decoded.endOfFileRecord;

    // A binary file, or text that holds no records, is not a damaged HEX
    // file: asking would only invite stray bytes onto the device.
    if (check.soundLines == 0 || check.damagedLines > check.soundLines)
        check.status = FirmwareFileStatus::NotHex;
    else if (check.damagedLines > 0 || !check.endOfFileRecord)
        check.status = FirmwareFileStatus::Damaged;
    else
        check.status = FirmwareFileStatus::Clean;
    return check;
}

}  // namespace

FirmwareFileCheck CheckFirmwareText(const wxString& firmwareText, DecodedFirmware& decoded) {
    DecodeFirmwareText(firmwareText, decoded);
    return CheckDecoded(decoded);
}

FirmwareFileCheck CheckFirmwareFile(const wxString& path, DecodedFirmware& decoded) {
    FirmwareFileCheck check;
    std::string bytes;
    // `decoded` is filled only when the read succeeds; for the other two results it keeps what the
    // caller had in it.
    switch (ReadFirmwareBytes(path, FIRMWARE_FILE_SIZE_LIMIT, bytes)) {
        case FirmwareReadResult::Read:
            DecodeFirmwareBytes(bytes, decoded);
            return CheckDecoded(decoded);
        case FirmwareReadResult::TooLarge:
            check.status = FirmwareFileStatus::TooLarge;
            return check;
        case FirmwareReadResult::Unreadable:
            break;
    }
    check.status = FirmwareFileStatus::Unreadable;
    return check;
}

// Meant for a Damaged result: with no damaged line, the missing end-of-file record is the only
// cause left.
wxString DamagedFirmwareQuestion(const FirmwareFileCheck& check) {
    if (check.damagedLines == 0)
        return _("The firmware file has no end-of-file record: it may be cut off!\nUpdate anyway?");
    if (!check.endOfFileRecord) {
        if (check.damagedLines == 1)
            return wxString::Format(
                _("The firmware file is damaged at line %d and has no end-of-file record: "
                  "it may be cut off!\nUpdate anyway?"),
                check.firstDamagedLine);
        return wxString::Format(
            _("The firmware file is damaged: %d lines, the first at line %d, and it has no "
              "end-of-file record: it may be cut off!\nUpdate anyway?"),
            check.damagedLines, check.firstDamagedLine);
    }
    if (check.damagedLines == 1)
        return wxString::Format(_("The firmware file is damaged at line %d!\nUpdate anyway?"),
                                check.firstDamagedLine);
    return wxString::Format(
        _("The firmware file is damaged: %d lines, the first at line %d!\nUpdate anyway?"),
        check.damagedLines, check.firstDamagedLine);
}

wxString FirmwareNotHexMessage(const wxString& path) {
    // The path is an argument, not part of the format, so a percent sign in it is printed as it
    // stands.
    return wxString::Format(_("The firmware file is not an Intel HEX file:\n%s"), path);
}

wxString FirmwareTooLargeMessage(const wxString& path) {
    return wxString::Format(_("The firmware file is too large (more than %d MB):\n%s"),
                            static_cast<int>(FIRMWARE_FILE_SIZE_LIMIT / (1024 * 1024)), path);
}

wxString FirmwareUnreadableMessage(const wxString& path) {
    return wxString::Format(_("Cannot open the firmware file:\n%s"), path);
}
