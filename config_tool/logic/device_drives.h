#pragma once
// The drives of the connected download devices.

#include <wx/string.h>

#include <vector>

struct DeviceDrive {
    wxString name;            // Windows: the drive letter ("E"); Linux: the mount point
    wxString configFilePath;  // where config.cfg goes: "E:\config.cfg", "/media/x/config.cfg"
};

using DeviceDriveList = std::vector<DeviceDrive>;

// The names joined by `separator` ("" for Windows letters, ", " for mount points).
wxString JoinDriveNames(const DeviceDriveList& drives, const wxString& separator);
