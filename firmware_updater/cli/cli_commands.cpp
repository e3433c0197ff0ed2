/*
 * Runs the update, verify, read and eeprom commands and turns each outcome into an exit status.
 * Update and verify have the firmware file accepted before a connector is made; read and eeprom
 * start with the device and write their file only after a complete read. The steps share the
 * caller's UpdateData: the file's image, the image read back and the EEPROM bytes all pass through
 * it, so the order of the calls matters. Final outcomes go to the console's Result, troubles on
 * the way to its Message.
 */
#include "cli_commands.h"

#include "base/file_path.h"
#include "cli_hints.h"
#include "logic/boot_protocol.h"
#include "logic/file_access.h"
#include "logic/hex_file.h"
#include "logic/update_run.h"

#include <wx/intl.h>

namespace {

// An empty line is dropped, so a caller can pass on a reason text without first checking that
// there is one.
void PrintLine(CliConsole& console, const wxString& line) {
    if (!line.empty()) console.Message(line);
}

// The window program's checks (its question answered by --force), then the
// file's image, built there once, which must hold something for program
// memory; all before the device is contacted. The text checked is the text
// the update programs: the file is not read again.
bool AcceptFirmware(const wxString& path, CliEnvironment& environment, UpdateData& data) {
    if (!AcceptFirmwareFile(path, environment, data)) {
        // Said only when the file cannot be read at all, not for its content.
        PrintLine(environment.Console(), FileReasonLine(path, FileReadFailureReason(path)));
        return false;
    }
    // Runs second because it needs what the first check left in `data`. Either refusal gives
    // false, which both callers turn into FileRefused.
    return ImageHoldsProgramData(path, environment, data);
}

// The file a replacement stopped half way left the new content in, which
// the reason line names.
void KeepAsideFileWhole(CliConsole& console, const FileWriteResult& written) {
    // Called before the reason line is printed, so that the console knows the path by the time it
    // appears.
    console.KeepWhole(PathText(written.asideFile));
}

// Prints only on failure; after true the caller words its own result line, and after false it
// returns OutputNotWritten.
bool WriteOutput(const wxString& path, const void* data, std::size_t size, CliConsole& console) {
    const FileWriteResult written = ReplaceFileContents(path, data, size);
    if (written.Ok()) return true;
    KeepAsideFileWhole(console, written);
    console.Message(wxString::Format(_("Cannot write the file:\n%s"), path));
    PrintLine(console, FileReasonLine(path, FileWriteFailureReason(path, written)));
    return false;
}

CliExitCode ExitCodeOf(DeviceReadResult result) {
    switch (result) {
        case DeviceReadResult::Read:
            return CliExitCode::Done;
        case DeviceReadResult::NotConnected:
            return CliExitCode::NoDevice;
        case DeviceReadResult::TransferFailed:
            break;
    }
    // TransferFailed arrives here by its break, and so would a value the switch does not list: an
    // unknown outcome never counts as Done.
    return CliExitCode::TransferFailed;
}

// A file without program data counts as a refused file, the same status AcceptFirmware's failure
// gives. A failed write and a failed read-back share one status; UpdateCommand tells them apart by
// an extra line.
CliExitCode ExitCodeOf(UpdateResult result) {
    switch (result) {
        case UpdateResult::Updated:
            return CliExitCode::Done;
        case UpdateResult::NoProgramData:
            return CliExitCode::FileRefused;
        case UpdateResult::NotConnected:
            return CliExitCode::NoDevice;
        case UpdateResult::WriteFailed:
        case UpdateResult::ReadBackFailed:
            return CliExitCode::TransferFailed;
        case UpdateResult::VerificationFailed:
            return CliExitCode::Mismatch;
    }
    return CliExitCode::TransferFailed;
}

}  // namespace

// RunUpdate is reached only with an accepted file and an EEPROM that was read; each earlier return
// leaves before the update has begun.
CliExitCode UpdateCommand(const wxString& firmwarePath, CliEnvironment& environment, UpdateData& data) {
    CliConsole& console = environment.Console();
    if (!AcceptFirmware(firmwarePath, environment, data)) return CliExitCode::FileRefused;

    // This connection only saves the EEPROM; the update opens its own.
    std::unique_ptr<MpusbLink> connector = environment.MakeConnector();
    FileWriteResult copyWritten;
    const EepromBackupResult backup =
        BackUpDeviceEeprom(*connector, environment, data.eepromBackup, &copyWritten);
    // An EEPROM that could not be read ends the command, unlike one that was read but not saved,
    // which is handled below.
    if (backup == EepromBackupResult::NotConnected) return CliExitCode::NoDevice;
    if (backup == EepromBackupResult::NotRead) return CliExitCode::TransferFailed;
    const wxString eepromPath = FullPathOf(EEPROM_BACKUP_FILE_NAME);
    // Registered whether or not the copy was saved, since the full path appears in the reason line
    // of a failed copy and in the final line of a saved one.
    console.KeepWhole(eepromPath);
    // As in the window program, a copy that cannot be written does not stop
    // the update; here the user hears of it.
    if (backup == EepromBackupResult::NotSaved) {
        console.Message(wxString::Format(_("The EEPROM copy could not be written to %s; the update goes on."),
                                         EEPROM_BACKUP_FILE_NAME));
        KeepAsideFileWhole(console, copyWritten);
        PrintLine(console, FileReasonLine(eepromPath, FileWriteFailureReason(eepromPath, copyWritten)));
    }

    const UpdateResult result = RunUpdate(firmwarePath, environment, data);
    // Only a failed write gets this line. A failed read-back ends with the same exit status but
    // without it.
    if (result == UpdateResult::WriteFailed) console.Message(IncompleteProgramLine());
    if (result == UpdateResult::Updated) {
        console.Result(wxString::Format(_("Updated: the device holds %s."), firmwarePath));
        // Told only when the copy was really written. After NotSaved a successful update prints
        // just the first line and still exits with Done.
        if (backup == EepromBackupResult::Saved)
            console.Result(wxString::Format(_("Saved the EEPROM (256 bytes) to %s."), eepromPath));
    }
    return ExitCodeOf(result);
}

// Compares two images in memory: programImage, made from the file by AcceptFirmware, and
// readBackImage, filled from the device.
CliExitCode VerifyCommand(const wxString& firmwarePath, CliEnvironment& environment, UpdateData& data) {
    if (!AcceptFirmware(firmwarePath, environment, data)) return CliExitCode::FileRefused;

    std::unique_ptr<MpusbLink> connector = environment.MakeConnector();
    const DeviceReadResult read = ReadProgramFromDevice(*connector, environment, data.readBackImage);
    if (read != DeviceReadResult::Read) return ExitCodeOf(read);
    // The device is not needed any more; the comparison works on memory alone.
    connector->ClosePipes();

    // An offset into the image, not a device address. IMAGE_SIZE, one past the last valid offset,
    // means that no byte differs.
    const std::size_t difference = FirstDifference(data.programImage, data.readBackImage);
    if (difference == IMAGE_SIZE) {
        environment.Console().Result(wxString::Format(_("Verified: the device holds %s."), firmwarePath));
        return CliExitCode::Done;
    }
    // A difference is this command's answer, so it goes to Result like a match. DeviceAddress
    // turns the offset into the address shown, padded to four digits: 0x710 is printed as 0x0710.
    environment.Console().Result(
        wxString::Format(_("Differs: the device does not hold %s; first difference at 0x%04X."), firmwarePath,
                         static_cast<unsigned>(DeviceAddress(difference))));
    return CliExitCode::Mismatch;
}

// The output path is not touched until the whole read has succeeded, so a device failure leaves an
// existing file there as it was.
CliExitCode ReadCommand(const wxString& outPath, CliEnvironment& environment, UpdateData& data) {
    std::unique_ptr<MpusbLink> connector = environment.MakeConnector();
    const DeviceReadResult read = ReadProgramFromDevice(*connector, environment, data.readBackImage);
    if (read != DeviceReadResult::Read) return ExitCodeOf(read);
    connector->ClosePipes();

    const std::string text = ProgramImageHexText(data.readBackImage);
    if (!WriteOutput(outPath, text.data(), text.size(), environment.Console()))
        return CliExitCode::OutputNotWritten;
    environment.Console().Result(wxString::Format(_("Saved program memory 0x0700-0x7FFF to %s."), outPath));
    return CliExitCode::Done;
}

// Same order as ReadCommand, but the bytes go to the file as they were read, with no conversion to
// hex text.
CliExitCode EepromCommand(const wxString& outPath, CliEnvironment& environment, UpdateData& data) {
    std::unique_ptr<MpusbLink> connector = environment.MakeConnector();
    const DeviceReadResult read = ReadEepromFromDevice(*connector, environment, data.eepromBackup);
    if (read != DeviceReadResult::Read) return ExitCodeOf(read);
    connector->ClosePipes();

    if (!WriteOutput(outPath, data.eepromBackup.data(), data.eepromBackup.size(), environment.Console()))
        return CliExitCode::OutputNotWritten;
    environment.Console().Result(wxString::Format(_("Saved the EEPROM (256 bytes) to %s."), outPath));
    return CliExitCode::Done;
}
