/*
 * Turns what the window's controls hold into settings, record inputs and refusal messages, without
 * touching a window itself. TakeControlValues must run first: it settles the switches and the mode
 * in the settings, where MakeRecordInputs and the two date refusals then read them. The refusals
 * change nothing and return a translated message, or an empty text when they have no objection.
 */
#include "save_control_values.h"

#include <wx/intl.h>

// Writes straight into `settings`, so on a false return the switches, mode, file type and
// templates are already replaced. DecideSave passes a copy and drops it on refusal.
bool TakeControlValues(const SaveControlValues& values, DownloadSettings& settings) {
    settings.Overview = values.Overview;
    settings.Technical = values.Technical;
    settings.EventsAndFaults = values.EventsAndFaults;
    settings.DetailedSpeed = values.DetailedSpeed;
    settings.Activities = values.Activities;
    settings.CardDownload = values.CardDownload;
    settings.FileType = static_cast<std::uint8_t>(values.extensionIndex);  // kept to 8 bits
    settings.fileNameC = values.cardTemplate;
    settings.fileNameV = values.vehicleTemplate;

    if (!values.Activities) {
        // The mode is remembered for the next time activities are switched on.
        settings.ActivitiesStart.clear();
        settings.ActivitiesEnd.clear();
        return true;
    }

    // With no range button checked the loaded mode stays, so the switch below must look at the
    // settings, not at `checkedMode`.
    if (values.checkedMode) settings.ActivitiesFormLast = *values.checkedMode;

    switch (settings.ActivitiesFormLast) {
        case DownloadPeriod:
            // Tested before either text is written, so both survive a refusal. One date is enough:
            // From 2024-03-05 alone gives the start "2024-03-05" and an empty end.
            if (!values.from && !values.to) return false;
            settings.ActivitiesStart = values.from ? FormatSettingsDate(*values.from) : wxString();
            settings.ActivitiesEnd = values.to ? FormatSettingsDate(*values.to) : wxString();
            break;
        case NumberOfDays:
            settings.ActivitiesStart.clear();
            // This mode keeps its count in the end text, 7 days as "7"; ShownControlValues reads
            // it back from there.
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

// Mode and file type come from the settings because they are resolved there: the mode when no
// button is checked, the type once cut to eight bits.
RecordInputs MakeRecordInputs(const DownloadSettings& settings, const SaveControlValues& values) {
    RecordInputs inputs;
    inputs.Overview = settings.Overview;
    inputs.Technical = settings.Technical;
    inputs.EventsAndFaults = settings.EventsAndFaults;
    inputs.DetailedSpeed = settings.DetailedSpeed;
    inputs.CardDownload = settings.CardDownload;
    inputs.Activities = settings.Activities;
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

// Each message is one whole literal because `_()` looks up the complete text for translation;
// pieces jotogether at run time would not be found.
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
        // A new problem kind without its own case would also end in the empty text, and the save
        // would go ahead.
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
    // Text left in the date fields does not block a save when activities are off or another mode
    // is chosen.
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
    // A date that is not set is skipped; when both lie outside the range, the message names From.
    for (const std::optional<CalendarDate>& date : {values.from, values.to}) {
        if (date && !DateFitsDevice(*date))
            return wxString::Format(
                _("The date %s cannot be stored on the Zorbix: the download period must lie "
                  "between 1970-01-01 and 2106-02-07.\nPlease Review your settings!"),
                FormatSettingsDate(*date));
    }
    return wxString();
}

// Zero padding keeps the positions StoredDateFromText reads: 5 March 2024 becomes "2024-03-05",
// month at 5-6, day at 8-9.
wxString FormatSettingsDate(const CalendarDate& date) {
    return wxString::Format("%04d-%02d-%02d", date.year, date.month, date.day);
}
