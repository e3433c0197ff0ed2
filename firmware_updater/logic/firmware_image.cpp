/*
 * Builds the program image from the decoded file and refuses one that places no byte in it.
 */
#include "firmware_image.h"

#include <wx/intl.h>

#include <vector>

wxString NoProgramDataMessage(const wxString& firmwarePath) {
    return wxString::Format(_("The firmware file holds no program data for addresses 0x0700-0x7FFF:\n%s"),
                            firmwarePath);
}

bool BuildFirmwareImage(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data) {
    std::vector<std::uint8_t> record(RECORD_BUFFER_SIZE);
    // The result counts bytes placed, repeats included, so one byte is enough to pass.
    if (BuildProgramImage(data.firmware, record.data(), record.size(), data.programImage) > 0)
        return true;
    environment.ShowError(NoProgramDataMessage(firmwarePath), _("Error"));
    return false;
}
