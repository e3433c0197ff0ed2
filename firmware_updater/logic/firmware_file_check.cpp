// TEMPORARY STAND-IN, replaced at merge (see firmware_file_check.h).

#include "firmware_file_check.h"

#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <vector>

namespace {

int Digit(wxUniChar c) {
    const auto v = c.GetValue();
    if (v >= '0' && v <= '9') return static_cast<int>(v - '0');
    if (v >= 'A' && v <= 'F') return static_cast<int>(v - 'A' + 10);
    if (v >= 'a' && v <= 'f') return static_cast<int>(v - 'a' + 10);
    return -1;
}

// -1: damaged; otherwise the record type.
int RecordType(wxString line) {
    line.Trim(true).Trim(false);
    if (line.length() < 11 || line[0] != ':' || line.length() % 2 == 0) return -1;
    std::vector<int> bytes;
    for (std::size_t i = 1; i + 1 < line.length(); i += 2) {
        const int high = Digit(line[i]), low = Digit(line[i + 1]);
        if (high < 0 || low < 0) return -1;
        bytes.push_back(high * 16 + low);
    }
    int sum = 0;
    for (int b : bytes) sum += b;
    if (static_cast<std::size_t>(bytes[0]) + 5 != bytes.size() || (sum & 0xFF) != 0) return -1;
    return bytes[3];
}

}  // namespace

FirmwareFileCheck CheckFirmwareFile(const wxString& path, wxString& firmwareText) {
    FirmwareFileCheck check;
    wxLogNull quiet;
    wxFFile file;
    if (!file.Open(path, "rb")) return check;
    std::vector<unsigned char> buffer;
    unsigned char chunk[16384];
    for (;;) {
        const std::size_t got = file.Read(chunk, sizeof chunk);
        if (file.Error()) return check;
        buffer.insert(buffer.end(), chunk, chunk + got);
        if (buffer.size() > FIRMWARE_FILE_SIZE_LIMIT) {
            check.status = FirmwareFileStatus::TooLarge;
            return check;
        }
        if (got == 0 || file.Eof()) break;
    }
    wxString text;
    for (unsigned char byte : buffer) text += wxUniChar(static_cast<unsigned>(byte));
    firmwareText = text;

    const wxArrayString lines = wxStringTokenize(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        wxString line = lines[k];
        if (line.Trim(true).Trim(false).empty()) continue;
        const int type = RecordType(line);
        if (type == 1) break;
        if (type < 0 && check.damagedLines++ == 0) check.firstDamagedLine = static_cast<int>(k + 1);
    }
    check.status = check.damagedLines ? FirmwareFileStatus::Damaged : FirmwareFileStatus::Clean;
    return check;
}

wxString DamagedFirmwareQuestion(const FirmwareFileCheck& check) {
    return wxString::Format("The firmware file has %d damaged lines, the first at line %d.\nUpdate anyway?",
                            check.damagedLines, check.firstDamagedLine);
}

wxString FirmwareTooLargeMessage(const wxString& path) {
    return wxString::Format("The firmware file is too large:\n%s", path);
}
