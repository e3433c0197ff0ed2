#pragma once
// Whether a device's config.cfg holds what a save would write there now,
// everything but the clock reading, field by field.

#include "device_config_record.h"

#include <wx/string.h>

#include <string>
#include <vector>

struct RecordDifference {
    wxString field;     // a config.ini key where one corresponds, else the record's field
    wxString found;     // what the device holds
    wxString expected;  // what the save would write
};

// The fields in which `found` differs from `expected`; the six clock bytes
// are not compared. A file of another size differs in its size alone.
std::vector<RecordDifference> CompareDeviceConfig(const DeviceConfigRecord& expected,
                                                  const std::string& found);
