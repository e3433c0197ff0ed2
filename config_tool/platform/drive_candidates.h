#pragma once
// What the drive scan saw of each disk it looked at, and why each one is or
// is not a download device. The scan fills it on both platforms; plintar-cli
// prints it ("list --all") and plintar's device box reads a disk that is
// attached but not mounted from it.

#include <string>
#include <vector>

enum class CandidateVerdict {
    Device,             // written to at save
    DeviceReadOnly,     // listed, but mounted read-only
    DeviceNotWritable,  // listed, but this user may not write its root folder
    DeviceNotMounted,   // the device's disk, with no filesystem mounted at its root
    OtherVendor,
    NoVendor,
    NotUsb,
    NotRemovableOrFixed,  // Windows: a network, optical or RAM drive
    VolumeNotOpened,      // Windows: the volume could not be opened
    QueryFailed,          // Windows: the storage query failed
};

// One filesystem of the disk: the disk itself or one of its partitions
// (Linux), the drive's root (Windows).
struct CandidateFilesystem {
    std::string name;        // "/dev/sdb1"; empty on Windows
    std::string mountPoint;  // empty: not mounted
    bool readOnly = false;   // the mount's read-only flag
    bool userMayWrite = false;
    bool writeChecked = true;  // Windows asks only a device's drive
};

struct DriveCandidate {
    std::string name;  // "/dev/sdb", "E:"
    std::vector<std::string> partitions;
    std::string bus;                               // "usb", or what else the system reports
    bool vendorKnown = false;                      // false: the device reports no vendor text
    std::string vendor;                            // exactly as reported, blanks included
    std::vector<CandidateFilesystem> filesystems;  // the mounted ones
    CandidateVerdict verdict = CandidateVerdict::NotUsb;
};

using DriveCandidateList = std::vector<DriveCandidate>;

// Whether the scan lists the candidate as a device drive.
bool IsListedDevice(CandidateVerdict verdict);

// The verdict of a device's disk that the scan found with filesystems
// mounted (or none): the best of them decides.
CandidateVerdict MountedDeviceVerdict(const std::vector<CandidateFilesystem>& filesystems);

// Text from a device in single quotes, so that blanks show; quotes,
// backslashes, control and non-ASCII bytes escaped ("\x0a").
std::string QuotedDeviceText(const std::string& text);

// The verdict with its reason: "not a device: vendor 'SanDisk '".
std::string VerdictText(const DriveCandidate& candidate);

// The candidate's block: its name, then indented lines for bus, vendor,
// mounts and verdict.
std::vector<std::string> DescribeCandidate(const DriveCandidate& candidate);

// The first device disk that is attached but not mounted; null when none.
const DriveCandidate* FirstUnmountedDevice(const DriveCandidateList& candidates);
