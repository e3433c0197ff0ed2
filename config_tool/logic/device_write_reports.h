#pragma once
// What the user is told when config.cfg cannot be written to a device.

#include "device_drives.h"

#include "file_writer.h"

#include <wx/string.h>

// The file's name in the root folder of every device drive.
extern const char DEVICE_CONFIG_FILE_NAME[];

// Reports, through the toolkit's error log, a failed write of the file
// `path` with the system's error code (errno, or GetLastError() on Windows).
void ReportDeviceWriteFailure(const wxString& path, unsigned long systemError);

// Reports a failed write of the file `path` as the file writer returned it
// (nothing for a success). New bytes in place that could not be flushed to
// the medium are reported too: the file may not be complete on the device,
// and the user must not take the save for done and pull the device out.
void ReportDeviceWriteResult(const wxString& path, const FileWriteResult& result);

// Reports that the drive is no longer the device found at start-up, so that
// nothing was written to it.
void ReportDriveGone(const DeviceDrive& drive);
