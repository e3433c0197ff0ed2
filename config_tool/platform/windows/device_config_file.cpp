#include "platform/device_config_file.h"

#include "file_writer.h"
#include "logic/windows_drive_scan.h"
#include "system_storage.h"

#include <wx/filename.h>

namespace {

// Whether the drive's letter still belongs to a device drive: it may have
// gone, or been given to another drive, since the scan.
bool IsStillConnected(const DeviceDrive& drive) {
    const wxString letter = drive.name.Upper();
    return letter.length() == 1 &&
           IsDeviceDrive(SystemStorageOperations(), static_cast<char>(letter[0].GetValue()));
}

}  // namespace

bool WriteDeviceConfigFile(const DeviceDrive& drive, const DeviceConfigRecord& record) {
    if (!IsStillConnected(drive)) {
        ReportDriveGone(drive);
        return false;
    }
    const wxString path = wxFileName(drive.rootFolder, DEVICE_CONFIG_FILE_NAME).GetFullPath();
    const std::string bytes(record.begin(), record.end());
    const FileWriteResult result = ReplaceFileAtomically(std::filesystem::path(path.ToStdWstring()), bytes);
    ReportDeviceWriteResult(drive, path, result, IsStillConnected);
    return result.Ok();
}
