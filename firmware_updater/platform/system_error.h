#pragma once
// The system's last error after a failed library call, and what it means:
// the device is gone (ERROR_INVALID_HANDLE on Windows, ENODEV on Linux), or
// the user lacks the rights to open it.

#include <wx/string.h>

unsigned long LastSystemError();
bool IsDeviceGoneError(unsigned long error);

// A second line for "Failed to open data pipes." when `error` from opening a
// pipe tells the user how to get access; empty when there is nothing to add.
wxString PipeOpenFailureHint(unsigned long error);
