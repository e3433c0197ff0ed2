/*
 * Runs the Linux drive scan on the live sysfs and this process's own mount table, asking access(2)
 * whether each folder may be written.
 */
#include "platform/device_discovery.h"

#include "logic/linux_drive_scan.h"

#include <unistd.h>

DeviceDriveList RefreshDeviceDrives() {
    return ScanDrives().drives;
}

DriveScan ScanDrives() {
    LinuxDriveScan scan = ScanLinuxDrives("/sys", "/proc/self/mountinfo", [](const std::string& folder) {
        return access(folder.c_str(), W_OK) == 0;
    });
    return DriveScan{std::move(scan.drives), std::move(scan.candidates)};
}

wxString DriveNameSeparator() {
    return ", ";
}
