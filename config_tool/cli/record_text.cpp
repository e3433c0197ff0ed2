/*
 * Turns a decoded record, or the differences between two records, into lines of text without
 * printing them; the commands add the indent and choose the stream. DescribeRecord puts faults
 * first and goes on to the values when the record is complete, leaving the activity range to
 * DescribeRange. Texts taken from a device pass through Escaped on their way into a line.
 */
#include "record_text.h"

#include "logic/device_config_record.h"
#include "logic/save_decision.h"

namespace {

// Texts from a record are shown with their control characters (C0, DEL and
// C1, which a terminal would act on) as \xNN.
wxString Escaped(const wxString& text) {
    wxString shown;
    for (const wxUniChar c : text) {
        // Works on code points, not bytes, so letters beyond ASCII stay as they are. A tab becomes
        // \x09 and U+009B becomes \x9B; a backslash is not doubled.
        const auto code = static_cast<unsigned>(c.GetValue());
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
            shown += wxString::Format("\\x%02X", code);
        else
            shown += c;
    }
    return shown;
}

wxString Switch(const char* key, bool on) {
    return wxString::Format("%s=%d", key, on ? 1 : 0);
}

wxString ClockText(const LocalClock& clock) {
    return wxString::Format("%04d-%02d-%02d %02d:%02d:%02d", clock.year, clock.month, clock.day, clock.hour,
                            clock.minute, clock.second);
}

// Adds the three Activities settings for the range the decoder found, or says which of them the
// record cannot tell. Keys with nothing after "=" stand for settings that are empty in that mode.
void DescribeRange(const DecodedDeviceConfig& d, std::vector<wxString>& lines) {
    switch (d.range) {
        case RecordRange::NoMode:
            lines.push_back("ActivitiesFormLast: not in the record (with Activities off it holds no mode)");
            lines.push_back("ActivitiesStart=");
            lines.push_back("ActivitiesEnd=");
            break;
        case RecordRange::FromLastDownload:
            lines.push_back("ActivitiesFormLast=0 (from last download)");
            lines.push_back("ActivitiesStart=");
            lines.push_back("ActivitiesEnd=");
            break;
        case RecordRange::AllOrOpenPeriod:
            lines.push_back(
                "ActivitiesFormLast=3 (all activities) or 1 (download period): the record holds both alike");
            lines.push_back("  as 1: from 1970-01-01 or with no From date (alike too), with no end");
            lines.push_back(
                "ActivitiesStart, ActivitiesEnd: not in the record (all activities keeps no dates)");
            break;
        case RecordRange::NumberOfDays:
            lines.push_back("ActivitiesFormLast=2 (number of days)");
            lines.push_back("ActivitiesStart=");
            // In this mode ActivitiesEnd carries a count, not a date: 28 days give
            // "ActivitiesEnd=28".
            lines.push_back(wxString::Format("ActivitiesEnd=%d", d.days));
            break;
        case RecordRange::DownloadPeriod: {
            lines.push_back("ActivitiesFormLast=1 (download period)");
            // Relies on the decoder setting `from` for every DownloadPeriod; `to` may be empty,
            // which means an open end.
            wxString start = "ActivitiesStart=" + FormatSettingsDate(*d.from);
            // A start of 0 is 1970-01-01, the same value a missing From date leaves, so the line
            // names both readings.
            if (d.periodStart == 0) start += " (or no From date: the record holds both alike)";
            lines.push_back(start);
            wxString end = "ActivitiesEnd=";
            if (d.to) {
                end += FormatSettingsDate(*d.to);
                // The raw values are compared, and a reversed period is still shown with both its
                // dates.
                if (d.periodEnd < d.periodStart) end += " (before the start)";
            } else {
                end += " (no end)";
            }
            lines.push_back(end);
            break;
        }
        case RecordRange::Unknown:
            lines.push_back(
                wxString::Format("PeriodStart=%08X, PeriodEnd=%08X: no activity range plintar writes",
                                 d.periodStart, d.periodEnd));
            break;
    }
}

}  // namespace

std::vector<wxString> DescribeRecord(const DecodedDeviceConfig& d) {
    std::vector<wxString> lines;
    for (const RecordFault& fault : d.faults) lines.push_back("fault: " + fault.field + ": " + fault.problem);
    // An incomplete record has no values worth showing, so its faults are the entire description.
    if (!d.complete) return lines;

    lines.push_back(d.clockValid
                        ? "Written: " + ClockText(d.clock) + " (the local time of the PC that wrote it)"
                        : "Written: no valid time (" + ClockText(d.clock) + ")");
    // Each row pairs a config.ini key with a pointer to the member holding its value, so a switch
    // added to SWITCH_KEYS appears here without further code.
    for (const SwitchKey& key : SWITCH_KEYS) lines.push_back(Switch(key.key, d.*key.member));
    DescribeRange(d, lines);
    using device_config_layout::FILE_TYPE_COUNT;
    using device_config_layout::FILE_TYPE_NAMES;
    // The byte comes from the device and may be beyond the name table; the test must precede the
    // lookup, and such a value is shown as a bare number.
    lines.push_back(d.FileType < FILE_TYPE_COUNT
                        ? wxString::Format("FileType=%u (%s)", static_cast<unsigned>(d.FileType),
                                           FILE_TYPE_NAMES[d.FileType])
                        : wxString::Format("FileType=%u", static_cast<unsigned>(d.FileType)));
    lines.push_back("fileNameC=" + Escaped(d.cardTemplate));
    lines.push_back("fileNameV=" + Escaped(d.vehicleTemplate));
    return lines;
}

std::vector<wxString> DescribeDifferences(const std::vector<RecordDifference>& differences) {
    std::vector<wxString> lines;
    // Both sides are escaped, as a differing field can be a naming template holding any
    // characters.
    for (const RecordDifference& difference : differences)
        lines.push_back(difference.field + ": device " + Escaped(difference.found) + ", expected " +
                        Escaped(difference.expected));
    return lines;
}
