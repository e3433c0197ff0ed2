#include "update_program.h"

#include "firmware_file_check.h"
#include "update_command.h"
#include "update_eeprom_file.h"
#include "update_run.h"

#include <wx/intl.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t BACKUP_ANSWER_SIZE = 22;  // the longest answer: ReadEeprom's 21 bytes
constexpr std::uint32_t BACKUP_IDENTIFY_ANSWER = 0;

// Identifies itself, then reads the whole EEPROM into `eeprom`, 16 bytes per
// command. False at the first command that does not bring its full answer.
// The answer buffer lives only as long as this: it is gone before the update
// allocates its own.
bool BackUpEeprom(MpusbLink& link, EepromImage& eeprom) {
    std::vector<std::uint8_t> answer(BACKUP_ANSWER_SIZE);
    SendCommand(link, MakeIdentify(BACKUP_IDENTIFY_ANSWER), answer.data());  // result not needed

    for (std::size_t address = 0; address < EEPROM_SIZE; address += EEPROM_BLOCK) {
        if (SendCommand(link, MakeReadEeprom(static_cast<std::uint8_t>(address)), answer.data()) != SR_EXACT)
            return false;
        std::copy_n(answer.begin() + BOOT_HEADER_SIZE, EEPROM_BLOCK, eeprom.begin() + address);
    }
    return true;
}

// Reads the file into the firmware text and decides whether the update may
// use it. Asks the user about a damaged file; No (the default) refuses it.
bool AcceptFirmwareFile(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data) {
    const FirmwareFileCheck check = CheckFirmwareFile(firmwarePath, data.firmwareText);
    switch (check.status) {
        case FirmwareFileStatus::Clean:
            return true;
        case FirmwareFileStatus::Damaged:
            return environment.AskYesNo(DamagedFirmwareQuestion(check), _("Warning"));
        case FirmwareFileStatus::TooLarge:
            environment.ShowError(FirmwareTooLargeMessage(firmwarePath), _("Error"));
            return false;
        case FirmwareFileStatus::Unreadable:
            break;
    }
    environment.ShowError(FirmwareUnreadableMessage(firmwarePath), _("Error"));
    return false;
}

}  // namespace

void ProgramFirmware(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data) {
    if (firmwarePath.empty()) {
        environment.ShowInformation(_("No file to update Zorbix or Quenta!"), _("Message"));
        return;
    }

    if (!AcceptFirmwareFile(firmwarePath, environment, data)) return;

    // This connection only saves the EEPROM; the update opens its own.
    std::unique_ptr<MpusbLink> connector = environment.MakeConnector();
    if (!connector->Open()) return;  // the connector has told the user why

    if (!BackUpEeprom(*connector, data.eepromBackup)) {
        environment.ShowInformation(_("Please connect device first!"), _("Message"));
        return;
    }
    // A copy that cannot be written does not stop the update.
    SaveEepromBackup(EEPROM_BACKUP_FILE_NAME, data.eepromBackup);

    connector->ClosePipes();
    RunUpdate(firmwarePath, environment, data);
}
