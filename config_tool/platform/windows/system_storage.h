#pragma once
// The storage operations the drive scan runs on. Defined where the program
// is linked: Win32's (system_storage.cpp) in plintar.exe, a stand-in in the
// build the tests under wine use, which has no USB drive to show.

#include "logic/windows_drive_scan.h"

StorageOperations& SystemStorageOperations();
