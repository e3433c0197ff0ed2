#pragma once
// The update itself: reads the firmware file into the program image, then
// erases, writes, reads back and compares the device's program memory
// (0x0700-0x7FFF) while the progress window shows how far it has got.
// Every failure is reported in a message box; the progress window and the
// connection are gone when it returns.

#include "update_data.h"
#include "update_environment.h"

#include <wx/string.h>

// How an update ended; the user has been told already.
enum class UpdateResult {
    Updated,            // the device holds the file's image
    FileUnreadable,     // the firmware file could not be opened or read
    NoProgramData,      // nothing of the file lies in 0x0700-0x7FFF; nothing erased
    NotConnected,       // the library, the device or its pipes failed; nothing erased
    WriteFailed,        // "Error UPDATING! (2)"
    ReadBackFailed,     // "Error UPDATING! (3)"
    VerificationFailed  // read back whole, but a byte differs
};

UpdateResult RunUpdate(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data);
