#pragma once
// What the Save button takes from the window's controls, and the rules that
// turn it into settings and into the inputs of a device record. Free of
// windows, so that the dialog only reads its controls and shows results.

#include "logic/device_config_record.h"
#include "logic/download_settings.h"

#include <wx/string.h>

#include <optional>

struct SaveControlValues {
    bool Overview = false;
    bool Technical = false;
    bool EventsAndFaults = false;
    bool DetailedSpeed = false;
    bool CardDownload = false;
    bool Activities = false;
    std::optional<std::int32_t> checkedMode;  // mode of the checked range button, if any
    std::optional<CalendarDate> from;         // the From date control, when it holds a date
    std::optional<CalendarDate> to;           // the To date control
    wxString fromUnreadable;                  // text typed into From that it could not read, if any
    wxString toUnreadable;                    // the same for To
    int days = 0;                             // the number-of-days control
    int extensionIndex = 0;                   // selected index of the extension choice
    wxString cardTemplate;
    wxString vehicleTemplate;
};

// Takes the control values into `settings`, switches and mode first, then
// the activity texts by mode. Returns false, with the texts left as they
// were, when a download period is chosen with neither date set: the save
// must stop there.
bool TakeControlValues(const SaveControlValues& values, DownloadSettings& settings);

// The inputs of one device record, from the settings just taken and the
// controls (dates, days and templates are read from the controls).
RecordInputs MakeRecordInputs(const DownloadSettings& settings, const SaveControlValues& values);

// The message that refuses the save when a date of the chosen download
// period was typed as a text the picker could not read (it then holds no
// date, or an earlier one); empty otherwise. Used after TakeControlValues,
// so `settings` holds the chosen mode.
wxString UnreadableDateRefusal(const DownloadSettings& settings, const SaveControlValues& values);

// The message that refuses the save when a naming template cannot go into
// its 16-byte field unchanged (too long, or a character outside ISO-8859-1);
// empty when both templates fit. The card template is checked first.
wxString NameTemplateRefusal(const wxString& cardTemplate, const wxString& vehicleTemplate);

// The message that refuses the save when a date of the chosen download
// period lies outside what the device's record can hold; empty otherwise.
// Used after TakeControlValues, so `settings` holds the chosen mode.
wxString PeriodDateRefusal(const DownloadSettings& settings, const SaveControlValues& values);

// A calendar day as "YYYY-MM-DD", the form config.ini keeps dates in.
wxString FormatSettingsDate(const CalendarDate& date);
