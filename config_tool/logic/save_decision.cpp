/*
 * Carries stored settings to the window's controls and back, and decides whether a save may go
 * ahead. ShownControlValues reads the stored texts into control values; DecideSave takes the
 * possibly edited values into a copy of the loaded settings through TakeControlValues, then runs
 * the refusal checks in turn. The date checks read the mode from the settings, so they must come
 * after the values are taken. Only when no message results does MakeRecordInputs build the device
 * record's inputs, from the updated settings and the same control values.
 */
#include "save_decision.h"

#include <wx/datetime.h>
#include <wx/intl.h>

#include <algorithm>
#include <cwchar>

bool TakeControlValues(const SaveControlValues& values, DownloadSettings& settings) {
    // Assigning through the shared base copies the switches alone and leaves the other settings to
    // the lines below.
    static_cast<DownloadSwitches&>(settings) = values;
    settings.FileType = static_cast<std::uint8_t>(values.extensionIndex);  // kept to 8 bits
    settings.fileNameC = values.cardTemplate;
    settings.fileNameV = values.vehicleTemplate;

    if (!values.Activities) {
        // The mode is remembered for the next time activities are switched on.
        settings.ActivitiesStart.clear();
        settings.ActivitiesEnd.clear();
        return true;
    }

    // With no range button checked, the stored mode stays and decides the case below.
    if (values.checkedMode) settings.ActivitiesFormLast = *values.checkedMode;

    switch (settings.ActivitiesFormLast) {
        case DownloadPeriod:
            // One date is enough; the other text becomes empty. On failure the switches, templates
            // and mode have already been changed, so a caller must not pass settings it means to
            // keep.
            if (!values.from && !values.to) return false;
            settings.ActivitiesStart = values.from ? FormatSettingsDate(*values.from) : wxString();
            settings.ActivitiesEnd = values.to ? FormatSettingsDate(*values.to) : wxString();
            break;
        case NumberOfDays:
            settings.ActivitiesStart.clear();
            // The day count shares the end-date field: 7 is stored as "7", which StoredDayCount
            // reads back.
            settings.ActivitiesEnd = wxString::Format("%d", values.days);
            break;
        case AllActivities:
            // The loaded texts stay, whatever they hold.
            break;
        default:  // FromLastDownload, or a mode outside the known ones
            settings.ActivitiesStart.clear();
            settings.ActivitiesEnd.clear();
            break;
    }
    return true;
}

RecordInputs MakeRecordInputs(const DownloadSettings& settings, const SaveControlValues& values) {
    RecordInputs inputs;
    static_cast<DownloadSwitches&>(inputs) = settings;
    // Taken from the settings because checkedMode may hold no value, in which case the stored mode
    // applies.
    inputs.mode = settings.ActivitiesFormLast;
    inputs.from = values.from;
    inputs.to = values.to;
    inputs.days = values.days;
    inputs.FileType = settings.FileType;
    inputs.cardTemplate = values.cardTemplate;
    inputs.vehicleTemplate = values.vehicleTemplate;
    return inputs;
}

namespace {

wxString RefusalFor(TemplateProblem problem, bool card, const wxString& text) {
    switch (problem) {
        case TemplateProblem::TooLong:
            return wxString::Format(card ? _("The file naming format for card is longer than 16 "
                                             "characters:\n%s\nPlease shorten it.")
                                         : _("The file naming format for vehicle is longer than 16 "
                                             "characters:\n%s\nPlease shorten it."),
                                    text);
        case TemplateProblem::NotLatin1:
            return wxString::Format(card ? _("The file naming format for card contains characters the Zorbix "
                                             "cannot store:\n%s\nPlease change it.")
                                         : _("The file naming format for vehicle contains characters the "
                                             "Zorbix cannot store:\n%s\nPlease change it."),
                                    text);
        case TemplateProblem::None:
            break;
    }
    return wxString();
}

}  // namespace

wxString NameTemplateRefusal(const wxString& cardTemplate, const wxString& vehicleTemplate) {
    wxString message = RefusalFor(CheckNameTemplate(cardTemplate), true, cardTemplate);
    if (message.empty()) message = RefusalFor(CheckNameTemplate(vehicleTemplate), false, vehicleTemplate);
    return message;
}

wxString UnreadableDateRefusal(const DownloadSettings& settings, const SaveControlValues& values) {
    // Dates matter only in a download period with activities on; unreadable text left in a field
    // must not block a save in other modes.
    if (!settings.Activities || settings.ActivitiesFormLast != DownloadPeriod) return wxString();
    const auto refusal = [](const wxString& field, const wxString& text) {
        return wxString::Format(_("The date in the field \"%s\" is not a valid date:\n%s\nPlease Review your "
                                  "settings!"),
                                field, text);
    };
    if (!values.fromUnreadable.empty()) return refusal(_("From:"), values.fromUnreadable);
    if (!values.toUnreadable.empty()) return refusal(_("To:"), values.toUnreadable);
    return wxString();
}

wxString PeriodDateRefusal(const DownloadSettings& settings, const SaveControlValues& values) {
    if (!settings.Activities || settings.ActivitiesFormLast != DownloadPeriod) return wxString();
    for (const std::optional<CalendarDate>& date : {values.from, values.to}) {
        // A missing date is skipped, since one date is enough for a period.
        if (date && !DateFitsDevice(*date))
            return wxString::Format(
                _("The date %s cannot be stored on the Zorbix: the download period must lie "
                  "between 1970-01-01 and 2106-02-07.\nPlease Review your settings!"),
                FormatSettingsDate(*date));
    }
    return wxString();
}

wxString FormatSettingsDate(const CalendarDate& date) {
    // The zero padding keeps month and day at the fixed positions StoredDateFromText reads: 5
    // March 2024 gives "2024-03-05", with the month at 5 and the day at 8.
    return wxString::Format("%04d-%02d-%02d", date.year, date.month, date.day);
}

long LeadingNumber(const wxString& text) {
    // The named copy keeps the characters alive while wcstol reads them.
    const std::wstring wide = text.ToStdWstring();
    return std::wcstol(wide.c_str(), nullptr, 10);
}

std::uint8_t StoredDayCount(const wxString& text) {
    // A negative number is cut to its low eight bits as well: "-1" becomes 255, which
    // ShownControlValues then clamps to 250.
    return static_cast<std::uint8_t>(static_cast<unsigned long>(LeadingNumber(text)) & 0xFFu);
}

namespace {
constexpr std::size_t DATE_TEXT_LENGTH = 10;

bool IsCalendarDay(long year, long month, long day) {
    // The month must be checked before the cast below, as wxDateTime counts months from 0 for
    // January to 11 for December. 2023-02-29 passes this line and fails the next test, since that
    // February has 28 days.
    if (month < 1 || month > 12 || day < 1) return false;
    return day <=
           wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), static_cast<int>(year));
}
}  // namespace

std::optional<StoredDate> StoredDateFromText(const wxString& text) {
    if (text.length() < DATE_TEXT_LENGTH) return std::nullopt;
    const long year = LeadingNumber(text.Mid(0, 4));
    const long month = LeadingNumber(text.Mid(5, 2));
    const long day = LeadingNumber(text.Mid(8, 2));
    // "2024-13-01" is long enough but has no valid month, so it becomes 1 January 1970 rather than
    // no date.
    if (!IsCalendarDay(year, month, day)) return StoredDate{1970, 1, 1};
    return StoredDate{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

namespace {

std::optional<CalendarDate> ShownDate(const wxString& text) {
    const std::optional<StoredDate> date = StoredDateFromText(text);
    if (!date) return std::nullopt;
    return CalendarDate{date->year, date->month, date->day};
}

}  // namespace

SaveControlValues ShownControlValues(const DownloadSettings& settings) {
    SaveControlValues values;
    static_cast<DownloadSwitches&>(values) = settings;

    values.days = DAYS_CONTROL_INITIAL;
    switch (settings.ActivitiesFormLast) {
        case DownloadPeriod:
            values.checkedMode = DownloadPeriod;
            values.from = ShownDate(settings.ActivitiesStart);
            values.to = ShownDate(settings.ActivitiesEnd);
            break;
        case NumberOfDays:
            values.checkedMode = NumberOfDays;
            // The control keeps to its range: 0 becomes 1, 251-255 become 250.
            values.days = std::clamp(static_cast<int>(StoredDayCount(settings.ActivitiesEnd)),
                                     DAYS_CONTROL_MIN, DAYS_CONTROL_MAX);
            break;
        case AllActivities:
            values.checkedMode = AllActivities;
            break;
        default:  // FromLastDownload, or a mode outside the known ones
            values.checkedMode = FromLastDownload;
            break;
    }

    // A stored type outside the list is shown as the first extension, and an unchanged save then
    // takes that 0 into the settings.
    values.extensionIndex = settings.FileType < device_config_layout::FILE_TYPE_COUNT ? settings.FileType : 0;
    values.cardTemplate = settings.fileNameC;
    values.vehicleTemplate = settings.fileNameV;
    return values;
}

SaveDecision DecideSave(const DownloadSettings& loaded, const SaveControlValues& values) {
    SaveDecision decision;
    // Worked out on a copy: a refused save leaves the settings held in
    // memory as they were, so a later save starts from the loaded ones.
    DownloadSettings settings = loaded;
    // A missing period is not refused at once: unreadable text can leave both dates empty, and the
    // message about that text must come first.
    const bool periodGiven = TakeControlValues(values, settings);
    decision.refusal = UnreadableDateRefusal(settings, values);
    if (decision.refusal.empty() && !periodGiven)
        decision.refusal = _("Invalid start and end date for download period.\nPlease Review your settings!");
    if (decision.refusal.empty()) decision.refusal = PeriodDateRefusal(settings, values);
    if (decision.refusal.empty())
        decision.refusal = NameTemplateRefusal(values.cardTemplate, values.vehicleTemplate);
    if (decision.Refused()) {
        // A refused decision carries the loaded settings and default inputs, so apart from the
        // message nothing taken from the controls reaches the caller.
        decision.settings = loaded;
        return decision;
    }
    decision.settings = settings;
    decision.inputs = MakeRecordInputs(settings, values);
    return decision;
}
