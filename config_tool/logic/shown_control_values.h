#pragma once
// What the settings window's controls hold once it has shown the stored
// settings, before the user touches anything: the values its Save takes back.
// The window shows the settings from these values, and the command line
// builds its record from them, so both take the same road.

#include "save_control_values.h"

#include "download_settings.h"

// The number-of-days control: its range and the value it is created with.
constexpr int DAYS_CONTROL_MIN = 1;
constexpr int DAYS_CONTROL_MAX = 250;
constexpr int DAYS_CONTROL_INITIAL = 7;

// The controls after the settings are shown: the switches; the range button
// of the stored mode ("From last download" for a mode outside 0-3); the dates
// of a download period read from their texts (no date for a text of fewer
// than ten characters, 1970-01-01 for one that is no calendar day), none in
// any other mode; the stored number of days cut to eight bits and kept to
// the control's range in the number-of-days mode, the initial 7 otherwise;
// the stored extension, "DDD" for one outside the list; the templates as
// stored. Nothing typed, so no unreadable date text.
SaveControlValues ShownControlValues(const DownloadSettings& settings);
