#include "platform/device_discovery.h"

#include "logic/windows_drive_scan.h"
#include "win32_storage_ops.h"

DeviceDriveList RefreshDeviceDrives() {
    Win32StorageOperations storage;
    DeviceDriveList drives;
    for (char letter : DeviceDriveLetters(FindDeviceDrives(storage))) {
        DeviceDrive drive;
        drive.name = wxString(letter);
        drive.rootFolder = wxString::Format("%c:\\", letter);
        drives.push_back(drive);
    }
    return drives;
}

wxString DriveNameSeparator() {
    return wxString();
}
