/*
 * Finds the drives from sysfs and the process's own mount table.
 */
#include "platform/device_discovery.h"

#include "logic/linux_drive_scan.h"

DeviceDriveList RefreshDeviceDrives() {
    return FindLinuxDeviceDrives("/sys", "/proc/self/mountinfo");
}

wxString DriveNameSeparator() {
    return ", ";
}
