#pragma once
// The EEPROM copy the updater keeps before every update: "eeprom.dat" in the
// working folder, the 256 raw bytes, address 0x00 first.

#include "update_data.h"

#include <wx/string.h>

extern const char* const EEPROM_BACKUP_FILE_NAME;  // "eeprom.dat"

// Writes the copy to a temporary file beside `fileName` and then puts it in
// place, so that a write failing half way leaves the previous copy as it was.
// False (and no file changed) when the copy could not be written whole.
bool SaveEepromBackup(const wxString& fileName, const EepromImage& eeprom);
