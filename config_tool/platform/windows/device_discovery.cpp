#include "platform/device_discovery.h"

#include "logic/windows_drive_scan.h"
#include "win32_storage_ops.h"

DeviceDriveList RefreshDeviceDrives() {
    Win32StorageOperations storage;
    DeviceDriveList drives;
    for (char letter : DeviceDriveLetters(FindDeviceDrives(storage))) {
        DeviceDrive drive;
        drive.name = wxString(letter);
        drive.configFilePath = wxString::Format("%c:\\config.cfg", letter);
        drives.push_back(drive);
    }
    return drives;
}

wxString DriveNameSeparator() {
    return wxString();
}
