#pragma once
// The system's last error after a failed transfer, and whether it means that
// the device is gone (ERROR_INVALID_HANDLE on Windows, ENODEV on Linux).

unsigned long LastSystemError();
bool IsDeviceGoneError(unsigned long error);
