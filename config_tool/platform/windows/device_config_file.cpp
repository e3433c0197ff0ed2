/*
 * Writes a record into a drive's root folder after asking the system again whether the letter
 * still belongs to a device, and reports the outcome either way.
 */
#include "platform/device_config_file.h"

#include "file_writer.h"
#include "logic/windows_drive_scan.h"
#include "system_storage.h"

#include <wx/filename.h>

bool WriteDeviceConfigFile(const DeviceDrive& drive, const DeviceConfigRecord& record) {
    // The letter may have gone, or been given to another drive, since the scan.
    StorageOperations& storage = SystemStorageOperations();
    const wxString letter = drive.name.Upper();
    // The length is tested first, so that letter[0] is not read from an empty name.
    if (letter.length() != 1 || !IsDeviceDrive(storage, static_cast<char>(letter[0].GetValue()))) {
        ReportDriveGone(drive);
        return false;
    }
    const wxString path = wxFileName(drive.rootFolder, DEVICE_CONFIG_FILE_NAME).GetFullPath();
    const std::string bytes(record.begin(), record.end());
    const FileWriteResult result = ReplaceFileAtomically(std::filesystem::path(path.ToStdWstring()), bytes);
    ReportDeviceWriteResult(path, result);
    return result.Ok();
}
