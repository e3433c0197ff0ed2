/*
 * Builds from stored settings the same control values that TakeControlValues later takes back.
 * Stored values the controls cannot show are replaced on the way, so a save without any edit can
 * still change them: an unknown mode is saved as FromLastDownload, an unlisted file type as 0.
 */
#include "shown_control_values.h"

#include "device_config_layout.h"
#include "stored_values.h"

#include <algorithm>

namespace {

// A text of ten characters or more still yields a date when it names no real day: "2023-02-30"
// shows as 1970-01-01.
std::optional<CalendarDate> ShownDate(const wxString& text) {
    const std::optional<StoredDate> date = StoredDateFromText(text);
    if (!date) return std::nullopt;
    return CalendarDate{date->year, date->month, date->day};
}

}  // namespace

SaveControlValues ShownControlValues(const DownloadSettings& settings) {
    SaveControlValues values;
    values.Overview = settings.Overview;
    values.Technical = settings.Technical;
    values.EventsAndFaults = settings.EventsAndFaults;
    values.DetailedSpeed = settings.DetailedSpeed;
    values.CardDownload = settings.CardDownload;
    values.Activities = settings.Activities;

    values.days = DAYS_CONTROL_INITIAL;
    switch (settings.ActivitiesFormLast) {
        case DownloadPeriod:
            values.checkedMode = DownloadPeriod;
            values.from = ShownDate(settings.ActivitiesStart);
            values.to = ShownDate(settings.ActivitiesEnd);
            break;
        case NumberOfDays:
            // The cut to eight bits comes before the clamp: "300" shows 44, not 250, while "-1"
            // becomes 255 and then 250. An empty text counts as 0 and shows 1.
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

    values.extensionIndex = settings.FileType < device_config_layout::FILE_TYPE_COUNT ? settings.FileType : 0;
    values.cardTemplate = settings.fileNameC;
    values.vehicleTemplate = settings.fileNameV;
    return values;
}
