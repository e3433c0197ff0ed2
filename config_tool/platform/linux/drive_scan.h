#pragma once
// Finding the download devices on Linux: mounted filesystems on a disk (or
// one of its partitions) that hangs on the USB bus and whose SCSI vendor is
// "QLM". Reads sysfs and mountinfo from the given places and asks its system
// calls through a table, so tests can build their own trees and answers.
// ScanDrives() and IsStillConnected() (platform/drive_scan.h) are this
// scan's on the running system.

#include "platform/drive_scan.h"

#include <string>

// The system calls the scan makes besides reading files.
struct LinuxScanCalls {
    // access(2), asked W_OK of each mount point of a device's disk.
    int (*access)(const char* path, int mode);
};

// `sysfsRoot` is normally "/sys", `mountInfoPath` "/proc/self/mountinfo".
// Each drive is named by its mount point; config.cfg goes into that folder.
// The list is ordered by mount point.
DeviceDriveList FindLinuxDeviceDrives(const std::string& sysfsRoot, const std::string& mountInfoPath);

// One scan, giving the device drives (as FindLinuxDeviceDrives gives them)
// and what it saw of every disk in sysfs/block, by name. `calls.access` says
// whether the user may write each mount point of a device's disk; the
// drives do not depend on it.
DriveScan ScanLinuxDrives(const std::string& sysfsRoot, const std::string& mountInfoPath,
                          const LinuxScanCalls& calls);

// A mount point as mountinfo writes it, with octal escapes ("\040" a blank).
std::string DecodeMountInfoField(const std::string& field);
