#pragma once
// The EEPROM copy the updater keeps before every update: "eeprom.dat" in the
// working folder, the 256 raw bytes, address 0x00 first.

#include "file_writer.h"
#include "update_data.h"

#include <wx/string.h>

extern const char* const EEPROM_BACKUP_FILE_NAME;  // "eeprom.dat"

// Replaces `fileName` with the copy (ReplaceFileWith): a write failing half way
// leaves the previous copy as it was, a link is written through to its target
// and an existing file keeps its permissions. Fails (no file changed, unless
// only the last flush failed) when the copy could not be written whole.
FileWriteResult SaveEepromBackup(const wxString& fileName, const EepromImage& eeprom);
