#pragma once
// The first connection of every update: the device's EEPROM is read and kept
// in "eeprom.dat" in the working folder before program memory is touched.

#include "device_reads.h"
#include "file_writer.h"
#include "ports/update_environment.h"
#include "update_data.h"

enum class EepromBackupResult {
    Saved,         // eeprom.dat holds the EEPROM
    NotSaved,      // read, but eeprom.dat could not be written; the update goes on
    NotConnected,  // the connector has told the user why; no update
    NotRead        // "Please connect device first!" was shown; no update
};

// Reads the EEPROM over `connector` (ReadEepromFromDevice), replaces
// eeprom.dat with it and closes the pipes. A copy that cannot be written is
// not shown to the user here: the window program says nothing of it, the
// command line adds its own line, with the write's result from `saved`.
EepromBackupResult BackUpDeviceEeprom(MpusbLink& connector, UpdateEnvironment& environment,
                                      EepromImage& eeprom, FileWriteResult* saved = nullptr);

// Whether the update may follow the backup.
inline bool UpdateMayFollow(EepromBackupResult backup) {
    return backup == EepromBackupResult::Saved || backup == EepromBackupResult::NotSaved;
}
