#pragma once
// The drives of the download devices connected now (one file per platform).

#include "logic/device_drives.h"
#include "logic/drive_candidates.h"

#include <wx/string.h>

// Scans now. On Windows: one drive per letter, in drive order, never A or B.
DeviceDriveList RefreshDeviceDrives();

struct DriveScan {
    DeviceDriveList drives;         // what RefreshDeviceDrives gives
    DriveCandidateList candidates;  // every disk (Linux) or letter (Windows) looked at
};

// One scan giving both.
DriveScan ScanDrives();

// How drive names are joined for the user: "" for Windows letters ("EG"),
// ", " for Linux mount points.
wxString DriveNameSeparator();
