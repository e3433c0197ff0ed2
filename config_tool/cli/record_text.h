#pragma once
// A decoded config.cfg as lines of text: its settings by their config.ini
// keys, when it was written, what the record cannot tell apart, and what is
// wrong with a record plintar would never write.

#include "logic/device_config_record.h"

#include <wx/string.h>

#include <vector>

// The faults first (one line per field), then, for a complete record, the
// values and notes.
std::vector<wxString> DescribeRecord(const DecodedDeviceConfig& decoded);

// One line per field: "CardDownload: device 1, expected 0".
std::vector<wxString> DescribeDifferences(const std::vector<RecordDifference>& differences);
