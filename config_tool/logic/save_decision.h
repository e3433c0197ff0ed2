#pragma once
// The Save button's decision, free of windows: whether the values taken from
// the controls may be saved, and if so the settings config.ini is to hold and
// what every device record is built from. The settings window and the
// command line both decide through this one function.

#include "device_config_record.h"
#include "download_settings.h"
#include "save_control_values.h"

#include <wx/string.h>

struct SaveDecision {
    wxString refusal;           // the message that refuses the save; empty when it goes ahead
    DownloadSettings settings;  // what config.ini is to hold (the loaded settings when refused)
    RecordInputs inputs;        // what each device record is built from
    bool Refused() const { return !refusal.empty(); }
};

// Takes `values` into a copy of `loaded` and checks, in this order: a date
// typed as a text the picker could not read; a download period with neither
// date; a date the record cannot hold; a naming template too long or not
// ISO-8859-1. The first that applies refuses the save, with nothing to write.
SaveDecision DecideSave(const DownloadSettings& loaded, const SaveControlValues& values);
