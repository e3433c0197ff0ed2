#pragma once
// The drives of the connected download devices.

#include <wx/string.h>

#include <string>
#include <vector>

struct DeviceDrive {
    wxString name;                  // Windows: the drive letter ("E"); Linux: the mount point
    wxString rootFolder;            // where config.cfg goes: "E:\\", "/media/x"
    std::string deviceNumber;       // Linux: "major:minor" of the filesystem the scan found there
    std::string deviceFolder = {};  // Linux: that block device's folder in sysfs, gone once it is pulled out
};

using DeviceDriveList = std::vector<DeviceDrive>;

// The names joined by `separator` ("" for Windows letters, ", " for mount points).
wxString JoinDriveNames(const DeviceDriveList& drives, const wxString& separator);
