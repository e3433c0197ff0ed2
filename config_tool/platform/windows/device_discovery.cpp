/*
 * Turns the scan's verdicts into the drive list: the letters of listed candidates are gathered, A
 * and B are dropped, and each one left becomes a drive rooted at its top folder.
 */
#include "platform/device_discovery.h"

#include "logic/windows_drive_scan.h"
#include "platform/windows/system_storage.h"

DeviceDriveList RefreshDeviceDrives() {
    return ScanDrives().drives;
}

DriveScan ScanDrives() {
    DriveScan scan;
    scan.candidates = ScanDriveCandidates(SystemStorageOperations());
    std::string found;
    // A candidate's name is the letter and a colon, so "E:" adds 'E'.
    for (const DriveCandidate& candidate : scan.candidates)
        if (IsListedDevice(candidate.verdict)) found += candidate.name.front();
    for (char letter : DeviceDriveLetters(found)) {
        DeviceDrive drive;
        drive.name = wxString(letter);
        drive.rootFolder = wxString::Format("%c:\\", letter);
        scan.drives.push_back(drive);
    }
    return scan;
}

wxString DriveNameSeparator() {
    return wxString();
}
