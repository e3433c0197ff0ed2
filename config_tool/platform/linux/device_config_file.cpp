#include "platform/device_config_file.h"

#include "file_writer.h"
#include "platform/drive_scan.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace {

// Whether `device` is the "major:minor" the scan read for the drive.
bool IsScannedDevice(dev_t device, const std::string& deviceNumber) {
    unsigned major = 0, minor = 0;
    char rest = 0;
    if (std::sscanf(deviceNumber.c_str(), "%u:%u%c", &major, &minor, &rest) != 2) return false;
    return device == makedev(major, minor);
}

}  // namespace

bool WriteDeviceConfigFile(const DeviceDrive& drive, const DeviceConfigRecord& record) {
    const wxString path = wxFileName(drive.rootFolder, DEVICE_CONFIG_FILE_NAME).GetFullPath();
    // The folder is held open while it is checked and written to: whatever is
    // mounted over its path meanwhile, the file goes to the folder checked.
    const int folder = open(drive.rootFolder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            ReportDriveGone(drive);
        } else {
            ReportDeviceWriteFailure(path, static_cast<unsigned long>(error));
        }
        return false;
    }
    // Unmounted (its empty folder left on the computer's disk) or another
    // filesystem mounted there: no longer the device found at start-up.
    struct stat status {};
    if (fstat(folder, &status) != 0 || !IsScannedDevice(status.st_dev, drive.deviceNumber)) {
        close(folder);
        ReportDriveGone(drive);
        return false;
    }
    const std::string bytes(record.begin(), record.end());
    const FileWriteResult result = ReplaceFileInFolder(folder, DEVICE_CONFIG_FILE_NAME, bytes);
    close(folder);
    ReportDeviceWriteResult(drive, path, result, IsStillConnected);
    return result.Ok();
}
