#pragma once
// The update, from the firmware file chosen to the device verified: the file
// accepted (read, checked, the user asked about a damaged one) and its program
// image built, a copy of the device's EEPROM kept in "eeprom.dat" in the
// working folder before program memory is touched, then program memory
// (0x0700-0x7FFF) erased, written, read back and compared while the progress
// window shows how far it has got. What the update says goes through the
// environment (ports/update_environment.h): boxes in the window program,
// lines on the command line.

#include "boot_protocol.h"
#include "file_writer.h"
#include "hex_file.h"
#include "ports/update_environment.h"

#include <wx/string.h>

#include <cstddef>

// The values one update works on. The program keeps one set for its whole
// run; tests make their own.
struct UpdateData {
    DecodedFirmware firmware;      // what the check decoded of the last firmware file read
    ProgramImage programImage{};   // what the device is to hold, built from `firmware`
    std::size_t programBytes = 0;  // bytes of the file placed in programImage; 0: nothing for program memory
    ProgramImage readBackImage{};  // what the device gave back
    EepromImage eepromBackup{};    // byte k = EEPROM address k
};

// ---- The firmware file -------------------------------------------------------

// Reads and decodes the file into `data.firmware` and decides whether the
// update may use it: a file too large, unreadable or not Intel HEX at all is
// refused with an error, a damaged or cut-off one is asked about (AskYesNo,
// No refuses it). An accepted file's image is built into `data.programImage`
// (`data.programBytes` tells whether it holds anything). The device is not
// contacted.
bool AcceptFirmwareFile(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data);

// True when the image built from the file holds something for program
// memory; otherwise an error box with NoProgramDataMessage (caption "Error"):
// an update from it would leave the device erased.
bool ImageHoldsProgramData(const wxString& firmwarePath, UpdateEnvironment& environment,
                           const UpdateData& data);

// ---- The EEPROM copy ---------------------------------------------------------

extern const char* const EEPROM_BACKUP_FILE_NAME;  // "eeprom.dat"

// Replaces `fileName` with the copy (ReplaceFileContents): a write failing
// half way leaves the previous copy as it was, a link is written through to
// its target and an existing file keeps its permissions. Fails (no file
// changed, unless only the last flush failed) when the copy could not be
// written whole.
FileWriteResult SaveEepromBackup(const wxString& fileName, const EepromImage& eeprom);

enum class EepromBackupResult {
    Saved,         // eeprom.dat holds the EEPROM
    NotSaved,      // read, but eeprom.dat could not be written; the update goes on
    NotConnected,  // the connector has told the user why; no update
    NotRead        // "Please connect device first!" was shown; no update
};

// The first connection of every update: reads the EEPROM over `connector`
// (ReadEepromFromDevice), replaces eeprom.dat with it and closes the pipes. A
// copy that cannot be written is not shown to the user here: the window
// program says nothing of it, the command line adds its own line, with the
// write's result from `saved`.
EepromBackupResult BackUpDeviceEeprom(MpusbLink& connector, UpdateEnvironment& environment,
                                      EepromImage& eeprom, FileWriteResult* saved = nullptr);

// Whether the update may follow the backup.
inline bool UpdateMayFollow(EepromBackupResult backup) {
    return backup == EepromBackupResult::Saved || backup == EepromBackupResult::NotSaved;
}

// ---- Programming the device --------------------------------------------------

// How an update ended; the user has been told already.
enum class UpdateResult {
    Updated,            // the device holds the file's image
    NoProgramData,      // nothing of the file lies in 0x0700-0x7FFF; nothing erased
    NotConnected,       // the library, the device or its pipes failed; nothing erased
    WriteFailed,        // "Error UPDATING! (2)"
    ReadBackFailed,     // "Error UPDATING! (3)"
    VerificationFailed  // read back whole, but a byte differs
};

// Programs `data.programImage`, built by AcceptFirmwareFile from what its
// check decoded (the file is not read again, so what is programmed is what
// was checked): opens a connection of its own, refuses an image without
// program data (ImageHoldsProgramData: the command line refuses it before
// the device is contacted, the window program here, after the EEPROM copy,
// with this connection open), then erases, writes, reads back and compares. `firmwarePath` names
// the file in messages. Every failure is reported in a message box; the
// progress window and the connection are gone when it returns.
UpdateResult RunUpdate(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data);

// What "Program..." does: checks that a firmware file was chosen, accepts
// it (AcceptFirmwareFile), keeps a copy of the device's EEPROM in
// "eeprom.dat", then updates the device from what was read (RunUpdate). The
// device is not contacted before the file has passed.
void ProgramFirmware(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data);
