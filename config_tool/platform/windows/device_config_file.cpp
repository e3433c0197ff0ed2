/*
 * Asks again whether the letter is still a device's before replacing the file, since Windows may
 * have given it to another drive; the same check goes along to the report of the result.
 */
#include "platform/device_config_file.h"

#include "base/file_path.h"
#include "file_writer.h"
#include "platform/drive_scan.h"

#include <wx/filename.h>

bool WriteDeviceConfigFile(const DeviceDrive& drive, const DeviceConfigRecord& record) {
    if (!IsStillConnected(drive)) {
        ReportDriveGone(drive);
        return false;
    }
    const wxString path = wxFileName(drive.rootFolder, DEVICE_CONFIG_FILE_NAME).GetFullPath();
    const std::string bytes(record.begin(), record.end());
    const FileWriteResult result = ReplaceFileAtomically(FileSystemPath(path), bytes);
    ReportDeviceWriteResult(drive, path, result, IsStillConnected);
    return result.Ok();
}
