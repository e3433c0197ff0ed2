#pragma once
// The update itself: builds the program image from the decoded file, then
// erases, writes, reads back and compares the device's program memory
// (0x0700-0x7FFF) while the progress window shows how far it has got.
// Every failure is reported in a message box; the progress window and the
// connection are gone when it returns.

#include "ports/update_environment.h"
#include "update_data.h"

#include <wx/string.h>

// How an update ended; the user has been told already.
enum class UpdateResult {
    Updated,            // the device holds the file's image
    NoProgramData,      // nothing of the file lies in 0x0700-0x7FFF; nothing erased
    NotConnected,       // the library, the device or its pipes failed; nothing erased
    WriteFailed,        // "Error UPDATING! (2)"
    ReadBackFailed,     // "Error UPDATING! (3)"
    VerificationFailed  // read back whole, but a byte differs
};

// `data.firmware` holds the file's content as the caller's check decoded it
// (the file is not read again, so what is programmed is what was checked);
// `firmwarePath` names the file in messages.
UpdateResult RunUpdate(const wxString& firmwarePath, UpdateEnvironment& environment, UpdateData& data);
