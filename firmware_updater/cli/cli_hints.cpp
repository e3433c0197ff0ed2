/*
 * Builds the hint lines as strings and leaves the printing to the caller.
 */
#include "cli_hints.h"

#include "platform/library_loader.h"

#include <wx/filename.h>
#include <wx/intl.h>

namespace {

const char* const PREFIX = "drevlin-cli: ";

}  // namespace

wxString FileReasonLine(const wxString& path, const wxString& reason) {
    if (reason.empty()) return wxString();
    return PREFIX + path + ": " + reason;
}

wxString LibraryNotFoundLine() {
    return PREFIX + LibrarySearchHint(MPUSB_LIBRARY_NAME);
}

wxString IncompleteProgramLine() {
    return PREFIX + wxString(_("the device's program is now incomplete: run the update again. The bootloader "
                               "is not touched by an update, so the device still takes one."));
}

wxString FullPathOf(const wxString& path) {
    // A relative path is resolved against the working folder at the time of the call: with /tmp as
    // that folder, "eeprom.dat" becomes "/tmp/eeprom.dat".
    wxFileName name(path);
    name.MakeAbsolute();
    return name.GetFullPath();
}
