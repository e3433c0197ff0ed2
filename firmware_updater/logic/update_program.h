#pragma once
// What "Program..." does: checks that a firmware file was chosen, keeps a copy
// of the device's EEPROM in "eeprom.dat", then updates the device from the file.

#include "update_data.h"
#include "update_environment.h"

#include <wx/string.h>

void ProgramFirmware(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data);
