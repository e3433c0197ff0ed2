#pragma once
// What "Program..." does: checks that a firmware file was chosen, reads and
// checks it (a file too large or unreadable is refused, a damaged one only
// when the user says so), keeps a copy of the device's EEPROM in "eeprom.dat",
// then updates the device from what was read. The device is not contacted
// before the file has passed.

#include "update_data.h"
#include "update_environment.h"

#include <wx/string.h>

// Reads the file into `data.firmwareText` and decides whether the update may
// use it: a file too large or unreadable is refused with an error, a damaged
// one is asked about (AskYesNo, No refuses it). The device is not contacted.
bool AcceptFirmwareFile(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data);

void ProgramFirmware(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data);
