#include "update_eeprom_file.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>

const char* const EEPROM_BACKUP_FILE_NAME = "eeprom.dat";

namespace {

bool WriteWhole(const wxString& fileName, const EepromImage& eeprom) {
    wxFFile file;
    if (!file.Open(fileName, "wb")) return false;
    const bool written = file.Write(eeprom.data(), eeprom.size()) == eeprom.size() && file.Flush();
    // Close() reports what the last flush to the disk could not write.
    const bool closed = file.Close();
    return written && closed;
}

}  // namespace

bool SaveEepromBackup(const wxString& fileName, const EepromImage& eeprom) {
    // The toolkit would report its file errors in a box of its own; a failed
    // copy is reported by the result alone.
    wxLogNull quiet;
    const wxString partial = fileName + ".new";
    if (WriteWhole(partial, eeprom) && wxRenameFile(partial, fileName, true)) return true;
    if (wxFileExists(partial)) wxRemoveFile(partial);
    return false;
}
