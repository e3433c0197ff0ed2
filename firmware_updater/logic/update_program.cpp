#include "update_program.h"

#include "device_reads.h"
#include "update_eeprom_file.h"
#include "update_run.h"

#include <wx/intl.h>

void ProgramFirmware(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data) {
    if (firmwarePath.empty()) {
        environment.ShowInformation(_("No file to update Zorbix or Quenta!"), _("Message"));
        return;
    }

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
