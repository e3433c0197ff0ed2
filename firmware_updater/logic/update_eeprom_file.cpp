#include "update_eeprom_file.h"

#include "replace_file.h"

const char* const EEPROM_BACKUP_FILE_NAME = "eeprom.dat";

FileWriteResult SaveEepromBackup(const wxString& fileName, const EepromImage& eeprom) {
    return ReplaceFileWith(fileName, eeprom.data(), eeprom.size());
}
