#pragma once
// The program image built from an accepted firmware file, and the refusal of
// a file that holds nothing for program memory: an update from it would
// leave the device erased.

#include "ports/update_environment.h"
#include "update_data.h"

#include <wx/string.h>

// "The firmware file holds no program data for addresses 0x0700-0x7FFF:\n<path>"
wxString NoProgramDataMessage(const wxString& firmwarePath);

// Builds `data.programImage` from `data.firmware`, the decoded file. False, after an error
// box with NoProgramDataMessage (caption "Error"), when no byte of the file
// lands in 0x0700-0x7FFF. The device is not contacted.
bool BuildFirmwareImage(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data);
