#pragma once
// The update itself: reads the firmware file into the program image, then
// erases, writes, reads back and compares the device's program memory
// (0x0700-0x7FFF) while the progress window shows how far it has got.
// Every failure is reported in a message box; the progress window and the
// connection are gone when it returns.

#include "update_data.h"
#include "update_environment.h"

#include <wx/string.h>

void RunUpdate(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data);
