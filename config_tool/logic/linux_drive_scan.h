#pragma once
// Finding the download devices on Linux: mounted filesystems on a disk (or
// one of its partitions) that hangs on the USB bus and whose SCSI vendor is
// "QLM". Reads sysfs and mountinfo from the given places, so tests can build
// their own trees.

#include "device_drives.h"
#include "drive_candidates.h"

#include <functional>
#include <string>

// `sysfsRoot` is normally "/sys", `mountInfoPath` "/proc/self/mountinfo".
// Each drive is named by its mount point; config.cfg goes into that folder.
// The list is ordered by mount point.
DeviceDriveList FindLinuxDeviceDrives(const std::string& sysfsRoot, const std::string& mountInfoPath);

struct LinuxDriveScan {
    DeviceDriveList drives;         // as FindLinuxDeviceDrives gives them
    DriveCandidateList candidates;  // every disk in sysfs/block, by name
};

// One scan, giving the device drives and what it saw of every disk.
// `userMayWrite` is asked for each mount point of a device's disk (the
// platform asks access(W_OK)); the drives do not depend on it.
LinuxDriveScan ScanLinuxDrives(const std::string& sysfsRoot, const std::string& mountInfoPath,
                               const std::function<bool(const std::string&)>& userMayWrite);

// Whether the block device the scan found for the drive is still there: its
// folder in sysfs holds the same device number. The kernel removes that
// folder as soon as the device is pulled out, even while it is still
// mounted. A drive the scan did not find (no folder known) counts as there.
bool IsStillConnected(const DeviceDrive& drive);

// A mount point as mountinfo writes it, with octal escapes ("\040" a blank).
std::string DecodeMountInfoField(const std::string& field);
