#pragma once
// What the user is told when a save cannot write its files: config.cfg to a
// device, or a replacement (of config.ini or config.cfg) that stopped half
// way.

#include "device_drives.h"

#include "file_writer.h"

#include <wx/string.h>

// The file's name in the root folder of every device drive.
extern const char DEVICE_CONFIG_FILE_NAME[];

// Reports, through the toolkit's error log, a failed write of the file
// `path` with the system's error code (errno, or GetLastError() on Windows).
void ReportDeviceWriteFailure(const wxString& path, unsigned long systemError);

// Reports a failed write of config.cfg at `path` on `drive` as the file
// writer returned it (nothing for a success). New bytes in place that could
// not be flushed to the medium are reported too: the file may not be complete
// on the device, and the user must not take the save for done and pull the
// device out. A device pulled out half way fails with whatever its
// filesystem answers then (a full medium, a missing file): when the new
// bytes are not in place, `isStillConnected` is asked, and a drive that is
// gone is reported as gone instead.
void ReportDeviceWriteResult(const DeviceDrive& drive, const wxString& path, const FileWriteResult& result,
                             bool (*isStillConnected)(const DeviceDrive&));

// Reports that the drive is no longer the device found at start-up, so that
// nothing was written to it.
void ReportDriveGone(const DeviceDrive& drive);

// A replacement that stopped half way with the old file gone and the new
// bytes left beside it under another name (only Windows ends there:
// FileWriteStep::NewBytesAside).
// Reports, through the toolkit's error log, that `target` is gone and names
// the file holding its new content (result.asideFile), with the system's
// error. For settings files and device files alike.
void ReportNewBytesAside(const wxString& target, const FileWriteResult& result);
