#include "platform/system_error.h"

#include <cerrno>

unsigned long LastSystemError() {
    return static_cast<unsigned long>(errno);
}

bool IsDeviceGoneError(unsigned long error) {
    return error == static_cast<unsigned long>(ENODEV);
}

wxString PipeOpenFailureHint(unsigned long error) {
    // The USB library counts a device it may not open, and its open fails
    // with EACCES: the udev rule that gives the user access is missing.
    if (error != static_cast<unsigned long>(EACCES) && error != static_cast<unsigned long>(EPERM))
        return wxString();
    return "Permission denied: this user may not open the bootloader. Install the udev rule "
           "60-zorbix-bootloader.rules in /etc/udev/rules.d, then plug the device in again.";
}
