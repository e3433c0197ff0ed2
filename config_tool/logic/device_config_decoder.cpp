/*
 * Reads the 80 bytes back into settings and a clock, and collects a fault for each field whose
 * value lies outside what it accepts. DecodeDeviceConfig checks the size, then fills one
 * DecodedDeviceConfig that its helpers share: they read earlier results from it and append to its
 * fault list. A fault does not stop the decoding, so one pass reports them all; only a wrong size
 * ends it early. RecordInputsOf goes the other way and turns the result into inputs for
 * BuildDeviceConfigRecord.
 */
#include "device_config_decoder.h"

#include "device_config_layout.h"
#include "download_settings.h"

#include <wx/datetime.h>

using namespace device_config_layout;

namespace {

// Largest PeriodEnd that is read as a number of days. The fault text in DecodeRange spells out
// 1-250 itself and has to change with it.
constexpr int MAX_DAYS = 250;

// The most significant byte comes first: 00 01 51 80 gives 0x15180, which is 86400. Without the
// unsigned cast a byte of 0x80 or more could be sign-extended and overwrite the bits already
// gathered.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

std::uint8_t Byte(const std::string& bytes, std::size_t offset) {
    return static_cast<std::uint8_t>(bytes[offset]);
}

wxString Hex32(std::uint32_t value) {
    return wxString::Format("%08X", value);
}

bool IsWholeDay(std::uint32_t seconds) {
    return seconds % SECONDS_PER_DAY == 0;
}

// Strips blanks from the end only; those at the start or in the middle belong to the template. An
// all-blank field gives an empty text. Blanks that a template itself ended in are lost, but
// building the record again pads them back to the same bytes.
wxString TemplateAt(const std::string& bytes, std::size_t offset) {
    std::size_t length = NAME_TEMPLATE_FIELD;
    while (length > 0 && Byte(bytes, offset + length - 1) == BLANK) --length;
    wxString text;
    for (std::size_t i = 0; i < length; ++i)
        text += wxUniChar(static_cast<unsigned>(Byte(bytes, offset + i)));
    return text;
}

// Covers from up to but not including to, which is why the text names to - 1. All non-zero bytes
// of the range share one fault, such as "20=01, 33=FF".
void CheckReserved(const std::string& bytes, std::size_t from, std::size_t to,
                   std::vector<RecordFault>& faults) {
    wxString nonZero;
    for (std::size_t i = from; i < to; ++i)
        if (Byte(bytes, i) != 0)
            nonZero += wxString::Format("%s%lu=%02X", nonZero.empty() ? "" : ", ",
                                        static_cast<unsigned long>(i), Byte(bytes, i));
    if (!nonZero.empty())
        faults.push_back({wxString::Format("reserved bytes %lu-%lu", static_cast<unsigned long>(from),
                                           static_cast<unsigned long>(to - 1)),
                          "not zero: " + nonZero});
}

void DecodeClock(const std::string& bytes, DecodedDeviceConfig& decoded) {
    std::vector<RecordFault>& faults = decoded.faults;
    if (Byte(bytes, CLOCK_TAG) != CLOCK_TAG_FIRST || Byte(bytes, CLOCK_TAG + 1) != CLOCK_TAG_SECOND)
        faults.push_back({"ClockTag", wxString::Format("%02X %02X, not 54 44 (\"TD\")",
                                                       Byte(bytes, CLOCK_TAG), Byte(bytes, CLOCK_TAG + 1))});
    LocalClock& clock = decoded.clock;
    clock.second = Byte(bytes, CLOCK_SECOND);
    clock.minute = Byte(bytes, CLOCK_MINUTE);
    clock.hour = Byte(bytes, CLOCK_HOUR);
    clock.day = Byte(bytes, CLOCK_DAY);
    clock.month = Byte(bytes, CLOCK_MONTH);
    // Every byte value is a possible year, 2000 to 2255, so the year has no range check.
    clock.year = 2000 + Byte(bytes, CLOCK_YEAR);
    // Counted after the tag check, so that a wrong tag is a fault but leaves clockValid to depend
    // on the time fields alone.
    const std::size_t before = faults.size();
    const auto check = [&faults](const char* field, int value, int low, int high) {
        if (value < low || value > high)
            faults.push_back({field, wxString::Format("%d, not %d-%d", value, low, high)});
    };
    check("ClockSecond", clock.second, 0, 59);
    check("ClockMinute", clock.minute, 0, 59);
    check("ClockHour", clock.hour, 0, 23);
    check("ClockMonth", clock.month, 1, 12);
    // The month must be known good before it is used to look up the length of the month; otherwise
    // the day is only held to 1-31. The year matters for February: day 29 passes in 2024 and is a
    // fault in 2023.
    if (clock.month >= 1 && clock.month <= 12) {
        check("ClockDay", clock.day, 1,
              wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(clock.month - 1), clock.year));
    } else {
        check("ClockDay", clock.day, 1, 31);
    }
    decoded.clockValid = faults.size() == before;
}

// The activity range from the two period fields, as this program writes
// them; any other pair is a fault.
void DecodeRange(DecodedDeviceConfig& decoded) {
    const std::uint32_t start = decoded.periodStart;
    const std::uint32_t end = decoded.periodEnd;
    std::vector<RecordFault>& faults = decoded.faults;
    // Stays Unknown unless a branch below recognises the pair, and each path that leaves it so
    // adds a fault.
    decoded.range = RecordRange::Unknown;
    if (!decoded.Activities) {
        if (start != 0) faults.push_back({"PeriodStart", Hex32(start) + ", not 0 with Activities off"});
        if (end != 0) faults.push_back({"PeriodEnd", Hex32(end) + ", not 0 with Activities off"});
        if (start == 0 && end == 0) decoded.range = RecordRange::NoMode;
        return;
    }
    // Tested before the whole-day check, which OPEN_END would fail: 4294967295 leaves a remainder
    // of 23295 when divided by 86400. For the same reason no date can be mistaken for it.
    if (start == OPEN_END) {
        if (end == OPEN_END)
            decoded.range = RecordRange::FromLastDownload;
        else
            faults.push_back({"PeriodEnd", Hex32(end) + ", not FFFFFFFF after a PeriodStart of FFFFFFFF"});
        return;
    }
    if (!IsWholeDay(start)) {
        faults.push_back({"PeriodStart", Hex32(start) + ", neither FFFFFFFF nor the start of a day"});
        return;
    }
    // The order matters: 0 with an open end would also satisfy the last range test, so it is taken
    // out first. With a start of 0, an end of 7 means seven days and 86400 means up to 1970-01-02.
    // After any other start, an end of 7 is a fault. Two zeros read as a period from 1970-01-01 to
    // 1970-01-01.
    if (start == 0 && end == OPEN_END) {
        decoded.range = RecordRange::AllOrOpenPeriod;
    } else if (start == 0 && end >= 1 && end <= static_cast<std::uint32_t>(MAX_DAYS)) {
        decoded.range = RecordRange::NumberOfDays;
        decoded.days = static_cast<int>(end);
    } else if (end == OPEN_END || IsWholeDay(end)) {
        decoded.range = RecordRange::DownloadPeriod;
        decoded.from = DeviceSecondsToDate(start);
        if (end != OPEN_END) decoded.to = DeviceSecondsToDate(end);
    } else {
        faults.push_back(
            {"PeriodEnd", Hex32(end) + (start == 0 ? ", neither a number of days 1-250, FFFFFFFF "
                                                     "nor the start of a day"
                                                   : ", neither FFFFFFFF nor the start of a day")});
    }
}

}  // namespace

// For 0 seconds, days is 719468, which gives era 4, dayOfEra 135080, yearOfEra 369 and dayOfYear
// 306. monthFromMarch is then 10, so the result is day 1 of month 1. January and February belong
// to the year that began the March before, hence the added 1: 369 + 1600 + 1 is 1970.
CalendarDate DeviceSecondsToDate(std::uint32_t seconds) {
    // Days since 1970-01-01 to a civil date (the inverse of the civil-days
    // algorithm: years counted from March, in 400-year eras).
    const long long days = static_cast<long long>(seconds / SECONDS_PER_DAY) + 719468;
    const long long era = days / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

DecodedDeviceConfig DecodeDeviceConfig(const std::string& bytes) {
    DecodedDeviceConfig decoded;
    decoded.size = bytes.size();
    // The helpers index the bytes without checking bounds, so nothing may be read before this test
    // has passed.
    if (bytes.size() != DEVICE_CONFIG_SIZE) {
        decoded.faults.push_back(
            {"size", wxString::Format("%lu bytes, not %lu", static_cast<unsigned long>(bytes.size()),
                                      static_cast<unsigned long>(DEVICE_CONFIG_SIZE))});
        return decoded;
    }
    decoded.complete = true;

    const std::uint8_t flags = Byte(bytes, CONTENT_FLAGS);
    if (flags & FLAGS_UNUSED)
        decoded.faults.push_back({"ContentFlags", wxString::Format("%02X: bits 6-7 set", flags)});
    decoded.CardDownload = (flags & FLAG_CARD_DOWNLOAD) != 0;
    decoded.DetailedSpeed = (flags & FLAG_DETAILED_SPEED) != 0;
    decoded.Technical = (flags & FLAG_TECHNICAL) != 0;
    decoded.EventsAndFaults = (flags & FLAG_EVENTS_AND_FAULTS) != 0;
    decoded.Activities = (flags & FLAG_ACTIVITIES) != 0;
    decoded.Overview = (flags & FLAG_OVERVIEW) != 0;

    decoded.periodStart = BigEndian32(bytes, PERIOD_START);
    decoded.periodEnd = BigEndian32(bytes, PERIOD_END);
    // Needs Activities and both period fields, so it runs after they are set.
    DecodeRange(decoded);
    DecodeClock(bytes, decoded);
    CheckReserved(bytes, RESERVED_AFTER_CLOCK, FILE_TYPE, decoded.faults);

    decoded.FileType = Byte(bytes, FILE_TYPE);
    if (decoded.FileType >= FILE_TYPE_COUNT)
        decoded.faults.push_back(
            {"FileType", wxString::Format("%u, not 0-4", static_cast<unsigned>(decoded.FileType))});
    CheckReserved(bytes, RESERVED_AFTER_FILE_TYPE, CARD_NAME_TEMPLATE, decoded.faults);

    decoded.cardTemplate = TemplateAt(bytes, CARD_NAME_TEMPLATE);
    decoded.vehicleTemplate = TemplateAt(bytes, VEHICLE_NAME_TEMPLATE);
    return decoded;
}

RecordInputs RecordInputsOf(const DecodedDeviceConfig& decoded) {
    RecordInputs inputs;
    inputs.Overview = decoded.Overview;
    inputs.Technical = decoded.Technical;
    inputs.EventsAndFaults = decoded.EventsAndFaults;
    inputs.DetailedSpeed = decoded.DetailedSpeed;
    inputs.CardDownload = decoded.CardDownload;
    inputs.Activities = decoded.Activities;
    switch (decoded.range) {
        case RecordRange::FromLastDownload:
            inputs.mode = FromLastDownload;
            break;
        // The builder writes 0 and OPEN_END for this mode, the same bytes as for a period without
        // a From date and without an end.
        case RecordRange::AllOrOpenPeriod:
            inputs.mode = AllActivities;
            break;
        case RecordRange::NumberOfDays:
            inputs.mode = NumberOfDays;
            inputs.days = decoded.days;
            break;
        case RecordRange::DownloadPeriod:
            inputs.mode = DownloadPeriod;
            inputs.from = decoded.from;
            inputs.to = decoded.to;
            break;
        // With Activities off the builder does not look at the mode, so for NoMode the value set
        // here has no effect on the bytes.
        case RecordRange::NoMode:
        case RecordRange::Unknown:
            inputs.mode = FromLastDownload;
            break;
    }
    inputs.FileType = decoded.FileType;
    inputs.cardTemplate = decoded.cardTemplate;
    inputs.vehicleTemplate = decoded.vehicleTemplate;
    return inputs;
}
