#include "update_run.h"

#include "file_access.h"

#include <wx/intl.h>

#include <vector>

// ---- The firmware file -------------------------------------------------------

bool AcceptFirmwareFile(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data) {
    const FirmwareFileCheck check = CheckFirmwareFile(firmwarePath, data.firmware);
    bool accepted = false;
    switch (check.status) {
        case FirmwareFileStatus::Clean:
            accepted = true;
            break;
        case FirmwareFileStatus::Damaged:
            accepted = environment.AskYesNo(DamagedFirmwareQuestion(check), _("Warning"));
            break;
        case FirmwareFileStatus::NotHex:
            environment.ShowError(FirmwareNotHexMessage(firmwarePath), _("Error"));
            return false;
        case FirmwareFileStatus::TooLarge:
            environment.ShowError(FirmwareTooLargeMessage(firmwarePath), _("Error"));
            return false;
        case FirmwareFileStatus::Unreadable:
            environment.ShowError(FirmwareUnreadableMessage(firmwarePath), _("Error"));
            return false;
    }
    if (!accepted) return false;
    std::vector<std::uint8_t> record(RECORD_BUFFER_SIZE);
    data.programBytes = BuildProgramImage(data.firmware, record.data(), record.size(), data.programImage);
    return true;
}

bool ImageHoldsProgramData(const wxString& firmwarePath, UpdateEnvironment& environment,
                           const UpdateData& data) {
    if (data.programBytes > 0) return true;
    environment.ShowError(NoProgramDataMessage(firmwarePath), _("Error"));
    return false;
}

// ---- The EEPROM copy ---------------------------------------------------------

const char* const EEPROM_BACKUP_FILE_NAME = "eeprom.dat";

FileWriteResult SaveEepromBackup(const wxString& fileName, const EepromImage& eeprom) {
    return ReplaceFileContents(fileName, eeprom.data(), eeprom.size());
}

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

// ---- Programming the device --------------------------------------------------

namespace {

constexpr std::size_t UPDATE_ANSWER_SIZE = 512;

// The compare lets the screen catch up only where the offset is also a
// multiple of 48, every 1968 bytes.
constexpr std::size_t COMPARE_YIELD_STRIDE = 48;

// Error codes shown in "Error UPDATING! (%d)".
constexpr int WRITE_FAILED = 2;
constexpr int READ_BACK_FAILED = 3;

// An erase that fails does not stop the update: the read-back will show it.
void ErasePass(MpusbLink& link, UpdateProgress& progress, std::uint8_t* answer) {
    for (std::size_t offset = 0; offset < IMAGE_SIZE; offset += ERASE_BLOCK) {
        SendCommand(link, MakeEraseProgramMemory(offset), answer);
        if (offset % PROGRESS_STRIDE == 0) ProgressStep(progress, UpdateGauge::Erase, offset);
    }
}

// The write pass drives the Erase gauge a second time, from 0.
bool WritePass(MpusbLink& link, UpdateProgress& progress, const ProgramImage& image, std::uint8_t* answer) {
    for (std::size_t offset = 0; offset < IMAGE_SIZE; offset += WRITE_BLOCK) {
        if (SendCommand(link, MakeWriteProgramMemory(offset, image), answer) != SR_EXACT) return false;
        if (offset % PROGRESS_STRIDE == 0) ProgressStep(progress, UpdateGauge::Erase, offset);
    }
    progress.SetGauge(UpdateGauge::Erase, GAUGE_RANGE);
    return true;
}

// Reports the first difference only. True when the device holds the image.
bool Compare(const UpdateData& data, UpdateProgress& progress, UpdateEnvironment& environment) {
    const std::size_t difference = FirstDifference(data.programImage, data.readBackImage);
    // The gauge goes over the equal bytes, up to the first difference.
    for (std::size_t i = 0; i < difference; i += PROGRESS_STRIDE) {
        progress.SetGauge(UpdateGauge::Verify, static_cast<int>(i));
        progress.RefreshWindow();
        if (i % COMPARE_YIELD_STRIDE == 0) progress.Yield();
    }
    if (difference == IMAGE_SIZE) return true;
    environment.ShowError(wxString::Format(_("Program verification failed at: 0x%04X!"),
                                           static_cast<unsigned>(DeviceAddress(difference))),
                          _("Fatal error"));
    return false;
}

void ReportUpdateError(MpusbLink& link, UpdateEnvironment& environment, int code) {
    environment.ShowError(wxString::Format(_("Error UPDATING! (%d)"), code), _("Error"));
    link.ClosePipes();
}

}  // namespace

UpdateResult RunUpdate(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data) {
    std::vector<std::uint8_t> answer(UPDATE_ANSWER_SIZE);
    std::unique_ptr<MpusbLink> connector = environment.MakeConnector();
    if (!connector->Open()) return UpdateResult::NotConnected;  // the connector has told the user why

    data.readBackImage.fill(0);
    // Without a single byte for the program range the update would leave the
    // device erased: refuse the file before anything is erased.
    if (!ImageHoldsProgramData(firmwarePath, environment, data)) {
        connector->ClosePipes();
        return UpdateResult::NoProgramData;
    }

    SendCommand(*connector, MakeIdentify(IDENTIFY_FULL_ANSWER), answer.data());  // result not needed

    // Declared after the connector, so the window closes first.
    std::unique_ptr<UpdateProgress> progress = environment.ShowProgress();

    progress->BeginPass(UpdatePass::Erase);
    ErasePass(*connector, *progress, answer.data());
    progress->BeginPass(UpdatePass::Write);
    if (!WritePass(*connector, *progress, data.programImage, answer.data())) {
        ReportUpdateError(*connector, environment, WRITE_FAILED);
        return UpdateResult::WriteFailed;
    }
    progress->BeginPass(UpdatePass::Read);
    if (!ReadProgramPass(*connector, *progress, data.readBackImage, answer.data())) {
        ReportUpdateError(*connector, environment, READ_BACK_FAILED);
        return UpdateResult::ReadBackFailed;
    }
    progress->BeginPass(UpdatePass::Compare);
    const bool verified = Compare(data, *progress, environment);
    connector->ClosePipes();
    progress->SetGauge(UpdateGauge::Verify, GAUGE_RANGE);
    if (!verified) {
        environment.ShowError(_("Update FAILED!"), _("Error"));
        return UpdateResult::VerificationFailed;
    }
    return UpdateResult::Updated;
}

void ProgramFirmware(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data) {
    if (firmwarePath.empty()) {
        environment.ShowInformation(_("No file to update Zorbix or Quenta!"), _("Message"));
        return;
    }

    if (!AcceptFirmwareFile(firmwarePath, environment, data)) return;

    // This connection only saves the EEPROM; the update opens its own while
    // this one, its pipes closed, stays until the update has ended.
    std::unique_ptr<MpusbLink> connector = environment.MakeConnector();
    // The user has been told of a failure; a copy that cannot be written does
    // not stop the update and is not shown.
    if (!UpdateMayFollow(BackUpDeviceEeprom(*connector, environment, data.eepromBackup))) return;
    RunUpdate(firmwarePath, environment, data);
}
