#include "platform/system_error.h"

#include <windows.h>

unsigned long LastSystemError() {
    return GetLastError();
}

bool IsDeviceGoneError(unsigned long error) {
    return error == ERROR_INVALID_HANDLE;
}

wxString PipeOpenFailureHint(unsigned long) {
    // The driver's installation gives every user access on Windows.
    return wxString();
}
