#include "eeprom_backup.h"

#include "update_eeprom_file.h"

EepromBackupResult BackUpDeviceEeprom(MpusbLink& connector, UpdateEnvironment& environment,
                                      EepromImage& eeprom, FileWriteResult* saved) {
    switch (ReadEepromFromDevice(connector, environment, eeprom)) {
        case DeviceReadResult::NotConnected:
            return EepromBackupResult::NotConnected;
        case DeviceReadResult::TransferFailed:
            return EepromBackupResult::NotRead;
        case DeviceReadResult::Read:
            break;
    }
    const FileWriteResult result = SaveEepromBackup(EEPROM_BACKUP_FILE_NAME, eeprom);
    connector.ClosePipes();
    if (saved) *saved = result;
    return result.Ok() ? EepromBackupResult::Saved : EepromBackupResult::NotSaved;
}
