/*
 * Builds the 80 bytes of a record from the settings and a clock reading. BuildDeviceConfigRecord
 * starts from zeros and fills in the flags, the period, the clock, the file type and the templates
 * at the offsets the decoder also uses, so a change of format has to be made on both sides. It
 * does not check its inputs: values too large for their field are cut down, and DateFitsDevice and
 * CheckNameTemplate are there to test dates and templates beforehand.
 */
#include "device_config_record.h"

#include "device_config_layout.h"
#include "download_settings.h"

#include <wx/datetime.h>

namespace {

using namespace device_config_layout;

// What stands for a character the field's ISO-8859-1 cannot hold.
constexpr std::uint8_t UNREPRESENTABLE = '?';

// Each cast keeps the low eight bits of the shifted value: 86400 is stored as 00 01 51 80.
void PutBigEndian32(DeviceConfigRecord& record, std::size_t offset, std::uint32_t value) {
    record[offset] = static_cast<std::uint8_t>(value >> 24);
    record[offset + 1] = static_cast<std::uint8_t>(value >> 16);
    record[offset + 2] = static_cast<std::uint8_t>(value >> 8);
    record[offset + 3] = static_cast<std::uint8_t>(value);
}

void PutPeriod(DeviceConfigRecord& record, std::uint32_t start, std::uint32_t end) {
    PutBigEndian32(record, PERIOD_START, start);
    PutBigEndian32(record, PERIOD_END, end);
}

// One byte per character, at most the field's 16; the caller has blanked the field.
void PutNameTemplate(DeviceConfigRecord& record, std::size_t offset, const wxString& text) {
    // Stops at the end of the text or of the field, whichever comes first. A full 16 characters
    // leave no blank and no terminator. A character up to FF keeps its code as its byte; the euro
    // sign, 20AC, becomes a question mark.
    std::size_t i = 0;
    for (wxString::const_iterator it = text.begin(); it != text.end() && i < NAME_TEMPLATE_FIELD; ++it, ++i) {
        const wxUniChar::value_type code = (*it).GetValue();
        record[offset + i] = code <= 0xFF ? static_cast<std::uint8_t>(code) : UNREPRESENTABLE;
    }
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar
// (the civil-days algorithm: years counted from March, in 400-year eras).
long long DaysSinceEpoch(const CalendarDate& date) {
    // January and February count as months 10 and 11 of the year before, which puts the leap day
    // at the end of the year. For 2024-03-01 this gives era 5, yearOfEra 24 and dayOfYear 0, so
    // dayOfEra is 8766 and the result 19783.
    const long long year = date.year - (date.month <= 2 ? 1 : 0);
    // Division rounds toward zero, so negative years are shifted by 399 first to round down: year
    // -1 falls in era -1, not 0.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
    const long long dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

// The cast wraps silently for a date outside the field's range, which DateFitsDevice detects.
std::uint32_t DateToDeviceSeconds(const CalendarDate& date) {
    return static_cast<std::uint32_t>(DaysSinceEpoch(date) * SECONDS_PER_DAY);
}

// The last day that fits is 49710, 2106-02-07, at 4294944000 seconds; one day more exceeds 32
// bits. Days before 1970 are negative and do not fit.
bool DateFitsDevice(const CalendarDate& date) {
    const long long days = DaysSinceEpoch(date);
    return days >= 0 && days * SECONDS_PER_DAY <= 0xFFFFFFFFLL;
}

LocalClock ReadLocalClock() {
    const wxDateTime now = wxDateTime::Now();
    const wxDateTime::Tm tm = now.GetTm(wxDateTime::Local);
    // wxDateTime counts months from 0, the record from 1.
    return {tm.year, static_cast<int>(tm.mon) + 1, tm.mday, tm.hour, tm.min, tm.sec};
}

DeviceConfigRecord BuildDeviceConfigRecord(const RecordInputs& inputs, const LocalClock& clock) {
    // Zeroed from the start: the reserved bytes are not written again, and with Activities off
    // both period fields keep the 0 that the decoder expects.
    DeviceConfigRecord record{};

    std::uint8_t flags = 0;
    if (inputs.CardDownload) flags |= FLAG_CARD_DOWNLOAD;
    if (inputs.DetailedSpeed) flags |= FLAG_DETAILED_SPEED;
    if (inputs.Technical) flags |= FLAG_TECHNICAL;
    if (inputs.EventsAndFaults) flags |= FLAG_EVENTS_AND_FAULTS;
    if (inputs.Activities) flags |= FLAG_ACTIVITIES;
    if (inputs.Overview) flags |= FLAG_OVERVIEW;
    record[CONTENT_FLAGS] = flags;

    if (inputs.Activities) {
        switch (inputs.mode) {
            case FromLastDownload:
                PutPeriod(record, OPEN_END, OPEN_END);
                break;
            case DownloadPeriod:
                PutPeriod(record, inputs.from ? DateToDeviceSeconds(*inputs.from) : 0,
                          inputs.to ? DateToDeviceSeconds(*inputs.to) : OPEN_END);
                break;
            // The other seven period bytes keep their 0, so 7 days read back as a PeriodStart of 0
            // and a PeriodEnd of 7.
            case NumberOfDays:
                // The device takes the number of days from the last byte alone.
                record[PERIOD_END + 3] = static_cast<std::uint8_t>(inputs.days);
                break;
            case AllActivities:
                PutPeriod(record, 0, OPEN_END);
                break;
            default:
                break;  // a mode the device does not know: the range stays 0
        }
    }

    record[CLOCK_TAG] = CLOCK_TAG_FIRST;
    record[CLOCK_TAG + 1] = CLOCK_TAG_SECOND;
    record[CLOCK_SECOND] = static_cast<std::uint8_t>(clock.second);
    record[CLOCK_MINUTE] = static_cast<std::uint8_t>(clock.minute);
    record[CLOCK_HOUR] = static_cast<std::uint8_t>(clock.hour);
    record[CLOCK_DAY] = static_cast<std::uint8_t>(clock.day);
    record[CLOCK_MONTH] = static_cast<std::uint8_t>(clock.month);
    // One byte holds the years 2000 to 2255; 2024 is stored as 24.
    record[CLOCK_YEAR] = static_cast<std::uint8_t>(clock.year - 2000);

    record[FILE_TYPE] = inputs.FileType;

    // Must come before the templates are put in, as it blanks both fields through to the end of
    // the record.
    for (std::size_t i = CARD_NAME_TEMPLATE; i < DEVICE_CONFIG_SIZE; ++i) record[i] = BLANK;
    PutNameTemplate(record, CARD_NAME_TEMPLATE, inputs.cardTemplate);
    PutNameTemplate(record, VEHICLE_NAME_TEMPLATE, inputs.vehicleTemplate);
    return record;
}

// Length is tested first, so a text that is both too long and outside ISO-8859-1 is reported as
// TooLong. An empty text passes and leaves its field blank. The FF limit matches PutNameTemplate,
// so a text that passes gets no substituted question marks.
TemplateProblem CheckNameTemplate(const wxString& text) {
    if (text.length() > static_cast<std::size_t>(NAME_TEMPLATE_MAX)) return TemplateProblem::TooLong;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        if ((*it).GetValue() > 0xFF) return TemplateProblem::NotLatin1;
    return TemplateProblem::None;
}
