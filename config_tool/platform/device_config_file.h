#pragma once
// Writing config.cfg to a device so that it is on the medium when the user
// pulls the device out after the confirmation.

#include "logic/device_config_record.h"

#include <wx/string.h>

// Creates or empties the file, writes the 80 bytes in one write, flushes them
// to the medium and closes the file. Every failure (no such folder, full or
// write-protected medium) is reported through the toolkit's error log; returns
// false then.
bool WriteDeviceConfigFile(const wxString& path, const DeviceConfigRecord& record);
