#include "cli_hints.h"

#include "platform/library_loader.h"
#include "platform/system_error.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <cerrno>
#ifdef __WINDOWS__
#include <windows.h>
#endif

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

wxString LibraryFailureLine(const wxString& reason) {
    return reason.empty() ? wxString() : PREFIX + reason;
}

wxString PipeOpenFailureLine(unsigned long error) {
    const wxString permission = PipeOpenFailureHint(error);
    if (!permission.empty()) return PREFIX + permission;
#ifdef __WINDOWS__
    const bool busy = error == ERROR_BUSY || error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
#else
    const bool busy = error == static_cast<unsigned long>(EBUSY);
#endif
    if (busy)
        return PREFIX + wxString(_("another program holds the device (drevlin, or another drevlin-cli): "
                                   "close it, then try again."));
    return PREFIX + wxString::Format(_("the system's error number is %lu."), error);
}

wxString NoBootloaderLine() {
    return PREFIX + wxString(_("no device in its bootloader answers to vid_04d8&pid_000b: plug the "
                               "device in, started in its bootloader, and try again."));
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
