#pragma once
// Writing config.cfg to a device so that it is on the medium when the user
// pulls the device out after the confirmation.

#include "logic/device_config_record.h"
#include "logic/device_drives.h"
#include "logic/save_reports.h"

#include <wx/string.h>

// Writes the 80 bytes as config.cfg into the drive's root folder, all or
// nothing: a failed write leaves the previous file whole (or none where there
// was none) and removes the new file it wrote beside it, but for two failures
// on Windows where the file writer keeps that file on purpose: a replacement
// Windows stopped half way and refused to finish leaves no config.cfg, the
// new bytes only in the file beside it, which the report names
// (FileWriteStep::NewBytesAside); and a file beside it that cannot be removed
// once the new bytes are in place stays. First checks that the folder is still
// the device the scan found (the device may have been removed while its
// folder stays): if not, nothing is written. Every failure is reported
// through the toolkit's error log; returns false then.
bool WriteDeviceConfigFile(const DeviceDrive& drive, const DeviceConfigRecord& record);
