// The drive scan on the running Windows system: the rules of drive_scan.cpp
// over the table of storage calls (Win32's, or a test build's stand-in).

#include "platform/drive_scan.h"

#include "platform/windows/drive_scan.h"

DriveScan ScanDrives() {
    DriveScan scan;
    scan.candidates = ScanDriveCandidates(DriveScanStorageCalls());
    std::string found;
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

bool IsStillConnected(const DeviceDrive& drive) {
    const wxString letter = drive.name.Upper();
    return letter.length() == 1 &&
           IsDeviceDrive(DriveScanStorageCalls(), static_cast<char>(letter[0].GetValue()));
}

wxString DriveNameSeparator() {
    return wxString();
}
