#pragma once
// The Save button's decision, free of windows, so that the dialog only reads
// its controls and shows results: what the controls hold once the stored
// settings are shown, what Save takes from them, whether it may be saved,
// and if so the settings config.ini is to hold and what every device record
// is built from. The settings window and the command line both take this
// road: they show through ShownControlValues and decide through DecideSave.

#include "logic/device_config_record.h"
#include "logic/download_settings.h"

#include <wx/string.h>

#include <cstdint>
#include <optional>

// What the Save button takes from the window's controls.
struct SaveControlValues : DownloadSwitches {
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

// How the window reads the texts of stored settings it shows: the number of
// days and the dates of a download period.

// The leading decimal number of `text`, as strtol reads it in base 10:
// leading white space and a sign allowed, the rest ignored, 0 when the text
// does not start with a number.
long LeadingNumber(const wxString& text);

// The number of days of a stored text, cut to its low eight bits (300 gives
// 44; 1 to 250 pass unchanged).
std::uint8_t StoredDayCount(const wxString& text);

struct StoredDate {
    int year;
    int month;  // 1-12
    int day;    // 1-31
};

// A date text read from fixed positions: year from characters 0-3, month
// from 5-6, day from 8-9, each by LeadingNumber (characters 4 and 7 are not
// looked at). None for a text shorter than ten characters; 1 January 1970
// when the three numbers are no calendar day.
std::optional<StoredDate> StoredDateFromText(const wxString& text);

// What the settings window's controls hold once it has shown the stored
// settings, before the user touches anything: the values its Save takes back.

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
