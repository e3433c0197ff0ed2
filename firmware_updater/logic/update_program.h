#pragma once
// What "Program..." does: checks that a firmware file was chosen, reads and
// checks it (a file too large, unreadable or not Intel HEX is refused, a
// damaged or cut-off one only when the user says so), keeps a copy of the
// device's EEPROM in "eeprom.dat", then updates the device from what was
// read. The device is not contacted
// before the file has passed.

#include "ports/update_environment.h"
#include "update_data.h"

#include <wx/string.h>

// Reads and decodes the file into `data.firmware` and decides whether the
// update may use it: a file too large, unreadable or not Intel HEX at all is
// refused with an error, a damaged or cut-off one is asked about (AskYesNo,
// No refuses it). The device is not contacted.
bool AcceptFirmwareFile(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data);

void ProgramFirmware(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data);
