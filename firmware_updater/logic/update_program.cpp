#include "update_program.h"

#include "device_reads.h"
#include "firmware_file_check.h"
#include "update_eeprom_file.h"
#include "update_run.h"

#include <wx/intl.h>

bool AcceptFirmwareFile(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data) {
    const FirmwareFileCheck check = CheckFirmwareFile(firmwarePath, data.firmware);
    switch (check.status) {
        case FirmwareFileStatus::Clean:
            return true;
        case FirmwareFileStatus::Damaged:
            return environment.AskYesNo(DamagedFirmwareQuestion(check), _("Warning"));
        case FirmwareFileStatus::NotHex:
            environment.ShowError(FirmwareNotHexMessage(firmwarePath), _("Error"));
            return false;
        case FirmwareFileStatus::TooLarge:
            environment.ShowError(FirmwareTooLargeMessage(firmwarePath), _("Error"));
            return false;
        case FirmwareFileStatus::Unreadable:
            break;
    }
    environment.ShowError(FirmwareUnreadableMessage(firmwarePath), _("Error"));
    return false;
}

void ProgramFirmware(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data) {
    if (firmwarePath.empty()) {
        environment.ShowInformation(_("No file to update Zorbix or Quenta!"), _("Message"));
        return;
    }

    if (!AcceptFirmwareFile(firmwarePath, environment, data)) return;

    // This connection only saves the EEPROM; the update opens its own.
    std::unique_ptr<MpusbLink> connector = environment.MakeConnector();
    if (!connector->Open()) return;  // the connector has told the user why

    if (!ReadDeviceEeprom(*connector, data.eepromBackup)) {
        environment.ShowInformation(_("Please connect device first!"), _("Message"));
        return;
    }
    // A copy that cannot be written does not stop the update.
    SaveEepromBackup(EEPROM_BACKUP_FILE_NAME, data.eepromBackup);

    connector->ClosePipes();
    RunUpdate(firmwarePath, environment, data);
}
