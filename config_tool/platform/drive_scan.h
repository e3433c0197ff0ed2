#pragma once
// The drives of the download devices connected now, and what the scan saw of
// every disk. One implementation per platform: platform/linux/drive_scan.cpp,
// platform/windows/system_drive_scan.cpp (over the rules of
// platform/windows/drive_scan.cpp).

#include "logic/device_drives.h"
#include "platform/drive_candidates.h"

#include <wx/string.h>

struct DriveScan {
    // The device drives: Linux by mount point, Windows one per letter in drive
    // order, never A or B.
    DeviceDriveList drives;
    DriveCandidateList candidates;  // every disk (Linux) or letter (Windows) looked at, by name
};

// One scan giving both.
DriveScan ScanDrives();

// Whether a drive found by the scan is still that device, asked again before
// config.cfg is written to it and after a write that failed. Linux: the
// block device's folder in sysfs still holds the device number the scan
// read (the kernel removes it as soon as the device is pulled out, even
// while it stays mounted); a drive the scan did not find (no folder known)
// counts as there. Windows: the letter still passes the scan's test (the
// device may be gone, or its letter given to another drive).
bool IsStillConnected(const DeviceDrive& drive);

// How drive names are joined for the user: "" for Windows letters ("EG"),
// ", " for Linux mount points.
wxString DriveNameSeparator();
