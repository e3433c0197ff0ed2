/*
 * Turns each letter that the scan yields into a drive entry: E gives the name E and the root
 * folder E:\.
 */
#include "platform/device_discovery.h"

#include "logic/windows_drive_scan.h"
#include "platform/windows/system_storage.h"

DeviceDriveList RefreshDeviceDrives() {
    DeviceDriveList drives;
    for (char letter : DeviceDriveLetters(FindDeviceDrives(SystemStorageOperations()))) {
        DeviceDrive drive;
        drive.name = wxString(letter);
        drive.rootFolder = wxString::Format("%c:\\", letter);
        drives.push_back(drive);
    }
    return drives;
}

// Letters are joined with nothing between them: E and F show as EF.
wxString DriveNameSeparator() {
    return wxString();
}
