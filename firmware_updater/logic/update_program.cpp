#include "update_program.h"

#include "eeprom_backup.h"
#include "firmware_file_check.h"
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

    // This connection only saves the EEPROM; the update opens its own while
    // this one, its pipes closed, stays until the update has ended.
    std::unique_ptr<MpusbLink> connector = environment.MakeConnector();
    // The user has been told of a failure; a copy that cannot be written does
    // not stop the update and is not shown.
    if (!UpdateMayFollow(BackUpDeviceEeprom(*connector, environment, data.eepromBackup))) return;
    RunUpdate(firmwarePath, environment, data);
}
