/*
 * Packs the download settings and a clock reading into the 80 bytes of config.cfg, unpacks such
 * bytes again and compares two sets of them. Building starts from a zeroed record and fills each
 * field at a fixed offset, so whatever it does not write stays 0. Decoding uses the same offsets
 * and collects faults as it goes instead of stopping at the first. A decoded record can be turned
 * into inputs and built again. Wrong sizes are turned away before a byte is read, because the
 * helpers that read by offset do no bounds checks. Dates pass through a pair of inverse day-count
 * calculations that use no time zone.
 */
#include "device_config_record.h"

#include <wx/datetime.h>

using namespace device_config_layout;

// Building the record.

namespace {

// What stands for a character the field's ISO-8859-1 cannot hold.
constexpr std::uint8_t UNREPRESENTABLE = '?';

// The highest byte goes first, whatever the byte order of the PC: 86400 is 00015180 in hex and is
// stored as 00 01 51 80. BigEndian32 reads it back. The offset must leave room for four bytes.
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
    std::size_t i = 0;
    // Text beyond 16 characters is cut without notice, so a caller that wants to refuse it has to
    // ask CheckNameTemplate first. A shorter text leaves the rest of the field as it was.
    for (wxString::const_iterator it = text.begin(); it != text.end() && i < NAME_TEMPLATE_FIELD; ++it, ++i) {
        const wxUniChar::value_type code = (*it).GetValue();
        record[offset + i] = code <= 0xFF ? static_cast<std::uint8_t>(code) : UNREPRESENTABLE;
    }
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar
// (the civil-days algorithm: years counted from March, in 400-year eras).
long long DaysSinceEpoch(const CalendarDate& date) {
    // January and February count as months 10 and 11 of the year before, which puts a leap day at
    // the very end of the counted year, where it shifts no other month.
    const long long year = date.year - (date.month <= 2 ? 1 : 0);
    // Division truncates towards zero, so negative years are lowered by 399 first to round down;
    // yearOfEra then stays within 0-399.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
    // The fraction yields the days before each month counted from March: 0 for March, 155 / 5 = 31
    // for April, 308 / 5 = 61 for May.
    const long long dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era has 146097 days, and 719468 is the count from 0000-03-01 to 1970-01-01. For
    // 1970-01-01 itself: era 4, year 369 of it, day 306 of the year, so dayOfEra is 135080 and
    // 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

std::uint32_t DateToDeviceSeconds(const CalendarDate& date) {
    // The product is 64 bits wide and the cast keeps its low 32, so a day for which DateFitsDevice
    // is false comes out as a different date.
    return static_cast<std::uint32_t>(DaysSinceEpoch(date) * SECONDS_PER_DAY);
}

bool DateFitsDevice(const CalendarDate& date) {
    const long long days = DaysSinceEpoch(date);
    // Day 49710 gives 4294944000 and fits; day 49711 gives 4295030400, which is above 4294967295.
    return days >= 0 && days * SECONDS_PER_DAY <= 0xFFFFFFFFLL;
}

LocalClock ReadLocalClock() {
    const wxDateTime now = wxDateTime::Now();
    const wxDateTime::Tm tm = now.GetTm(wxDateTime::Local);
    // wxDateTime counts months from 0, the record from 1. All six values come from one reading, so
    // they cannot straddle a change of second or day.
    return {tm.year, static_cast<int>(tm.mon) + 1, tm.mday, tm.hour, tm.min, tm.sec};
}

DeviceConfigRecord BuildDeviceConfigRecord(const RecordInputs& inputs, const LocalClock& clock) {
    // The braces set every byte to 0. The reserved bytes rely on it, and so do the period fields
    // wherever the switch below leaves them alone.
    DeviceConfigRecord record{};

    record[CONTENT_FLAGS] = SwitchFlags(inputs);

    // With Activities off the mode is not stored at all: both period fields stay 0, the one pair
    // DecodeRange accepts in that case.
    if (inputs.Activities) {
        switch (inputs.mode) {
            case FromLastDownload:
                PutPeriod(record, OPEN_END, OPEN_END);
                break;
            case DownloadPeriod:
                // A missing From date is stored as 0, the same as 1970-01-01, and a missing To
                // date as FFFFFFFF. From 1970-01-02 with no end gives 00 01 51 80 FF FF FF FF.
                PutPeriod(record, inputs.from ? DateToDeviceSeconds(*inputs.from) : 0,
                          inputs.to ? DateToDeviceSeconds(*inputs.to) : OPEN_END);
                break;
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
    // One byte holds the years 2000 to 2255: 2024 is stored as 24, and DecodeClock adds the 2000
    // again.
    record[CLOCK_YEAR] = static_cast<std::uint8_t>(clock.year - 2000);

    record[FILE_TYPE] = inputs.FileType;

    // The two template fields are adjacent and reach the end of the record, so one loop blanks
    // both. It has to run before the texts are put in, or it would wipe them.
    for (std::size_t i = CARD_NAME_TEMPLATE; i < DEVICE_CONFIG_SIZE; ++i) record[i] = BLANK;
    PutNameTemplate(record, CARD_NAME_TEMPLATE, inputs.cardTemplate);
    PutNameTemplate(record, VEHICLE_NAME_TEMPLATE, inputs.vehicleTemplate);
    return record;
}

TemplateProblem CheckNameTemplate(const wxString& text) {
    // Length is tested first, so a text that is both too long and outside ISO-8859-1 is reported
    // as TooLong.
    if (text.length() > static_cast<std::size_t>(NAME_TEMPLATE_MAX)) return TemplateProblem::TooLong;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        if ((*it).GetValue() > 0xFF) return TemplateProblem::NotLatin1;
    return TemplateProblem::None;
}

// Reading the record back.

namespace {

// The bits of ContentFlags no switch uses, as "bits 6-7" (or "bit 7"),
// counted from 0 for the lowest.
wxString UnusedBitsText() {
    // Derived from the mask so that the message follows it: C0 gives low 6 and high 7, hence "bits
    // 6-7". The range form suits a mask whose bits are adjacent. Callers use the text after
    // finding an unused bit, so the mask is not 0 then.
    int low = -1, high = -1;
    for (int bit = 0; bit < 8; ++bit)
        if (FLAGS_UNUSED & (1u << bit)) {
            if (low < 0) low = bit;
            high = bit;
        }
    return low == high ? wxString::Format("bit %d", low) : wxString::Format("bits %d-%d", low, high);
}

// Fits the single byte the builder writes, and lies far below 86400, so a number of days cannot be
// mistaken for an end date other than 0.
constexpr int MAX_DAYS = 250;

std::uint32_t BigEndian32(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    // The cast comes before the OR because char may be signed: a byte such as 80 would otherwise
    // widen to FFFFFF80 and overwrite the bytes already shifted in.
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

wxString TemplateAt(const std::string& bytes, std::size_t offset) {
    // none
    std::size_t length = NAME_TEMPLATE_FIELD;
    while (length > 0 && Byte(bytes, offset + length - 1) == BLANK) --length;
    wxString text;
    for (std::size_t i = 0; i < length; ++i)
        text += wxUniChar(static_cast<unsigned>(Byte(bytes, offset + i)));
    return text;
}

// The end `to` is exclusive, while the message names the last byte included. All non-zero bytes of
// a range share one fault: a 05 at offset 20 gives "reserved bytes 17-40" with "not zero: 20=05".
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
    clock.year = 2000 + Byte(bytes, CLOCK_YEAR);
    // Counted after the tag check, so a wrong tag is a fault but does not make clockValid false;
    // that depends on the date and time values alone.
    const std::size_t before = faults.size();
    const auto check = [&faults](const char* field, int value, int low, int high) {
        if (value < low || value > high)
            faults.push_back({field, wxString::Format("%d, not %d-%d", value, low, high)});
    };
    check("ClockSecond", clock.second, 0, 59);
    check("ClockMinute", clock.minute, 0, 59);
    check("ClockHour", clock.hour, 0, 23);
    check("ClockMonth", clock.month, 1, 12);
    // The length of the month can be looked up only for a real month. It takes the year into
    // account: 29 February passes for 2024 but gives "29, not 1-28" for 2023. With a bad month the
    // day is merely held to 1-31.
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
    // Needs Activities and both period fields already decoded. The order of the tests matters,
    // since each later one assumes the earlier cases are gone.
    const std::uint32_t start = decoded.periodStart;
    const std::uint32_t end = decoded.periodEnd;
    std::vector<RecordFault>& faults = decoded.faults;
    decoded.range = RecordRange::Unknown;
    if (!decoded.Activities) {
        if (start != 0) faults.push_back({"PeriodStart", Hex32(start) + ", not 0 with Activities off"});
        if (end != 0) faults.push_back({"PeriodEnd", Hex32(end) + ", not 0 with Activities off"});
        if (start == 0 && end == 0) decoded.range = RecordRange::NoMode;
        return;
    }
    // Has to come before the whole-day test, which FFFFFFFF would fail: it leaves a remainder of
    // 23295 seconds.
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
    // With a start of 0 the end decides: FFFFFFFF is open, 1-250 is a number of days, and a
    // multiple of 86400 is a date. An end of 28 means 28 days, 86400 means up to 1970-01-02, and
    // 300 is a fault.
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

CalendarDate DeviceSecondsToDate(std::uint32_t seconds) {
    // Days since 1970-01-01 to a civil date (the inverse of the civil-days
    // algorithm: years counted from March, in 400-year eras).
    const long long days = static_cast<long long>(seconds / SECONDS_PER_DAY) + 719468;
    const long long era = days / 146097;
    const long long dayOfEra = days - era * 146097;
    // The three corrections take out the leap days so that dividing by 365 gives the year, even on
    // the era's last day. For 2000-02-29, dayOfEra is 146096 and (146096 - 100 + 4 - 1) / 365 =
    // 399; dayOfYear is then 365, monthFromMarch 11, and the result 29 February of 399 + 1600 + 1
    // = 2000.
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
    // Everything after this reads at fixed offsets. On a wrong size the result carries this one
    // fault, complete stays false and the other fields keep their defaults.
    if (bytes.size() != DEVICE_CONFIG_SIZE) {
        decoded.faults.push_back(
            {"size", wxString::Format("%lu bytes, not %lu", static_cast<unsigned long>(bytes.size()),
                                      static_cast<unsigned long>(DEVICE_CONFIG_SIZE))});
        return decoded;
    }
    decoded.complete = true;

    const std::uint8_t flags = Byte(bytes, CONTENT_FLAGS);
    if (flags & FLAGS_UNUSED)
        decoded.faults.push_back({"ContentFlags", wxString::Format("%02X: %s set", flags, UnusedBitsText())});
    // Must precede DecodeRange, which judges the period fields by the Activities switch.
    TakeSwitchFlags(flags, decoded);

    decoded.periodStart = BigEndian32(bytes, PERIOD_START);
    decoded.periodEnd = BigEndian32(bytes, PERIOD_END);
    DecodeRange(decoded);
    DecodeClock(bytes, decoded);
    CheckReserved(bytes, RESERVED_AFTER_CLOCK, FILE_TYPE, decoded.faults);

    decoded.FileType = Byte(bytes, FILE_TYPE);
    // The value is kept even when it is out of range, so RecordInputsOf passes it on unchanged.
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
    // Copies just the switches both types inherit; the remaining fields are set one by one. The
    // clock is not part of the inputs, so a rebuild needs decoded.clock handed to
    // BuildDeviceConfigRecord separately.
    static_cast<DownloadSwitches&>(inputs) = decoded;
    switch (decoded.range) {
        case RecordRange::FromLastDownload:
            inputs.mode = FromLastDownload;
            break;
        case RecordRange::AllOrOpenPeriod:
            // An open period without a From date would build the same pair, 0 and FFFFFFFF, so
            // either reading would do.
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

// Comparing a device's file with what a save would write.

namespace {

wxString HexBytes(const std::string& bytes, std::size_t from, std::size_t count) {
    wxString text;
    for (std::size_t i = 0; i < count; ++i)
        text += wxString::Format("%s%02X", i == 0 ? "" : " ", static_cast<std::uint8_t>(bytes[from + i]));
    return text;
}

wxString FileTypeText(std::uint8_t type) {
    // The range test guards the name table: 1 becomes "1 (ESM)", while 9 is shown as the bare
    // number.
    return type < FILE_TYPE_COUNT
               ? wxString::Format("%u (%s)", static_cast<unsigned>(type), FILE_TYPE_NAMES[type])
               : wxString::Format("%u", static_cast<unsigned>(type));
}

// The field as ISO-8859-1 text in quotes, blanks and all.
wxString FieldText(const std::string& bytes, std::size_t from) {
    // Unlike TemplateAt this keeps trailing blanks, so the quoted text shows the whole field as
    // compared.
    wxString text;
    for (std::size_t i = 0; i < NAME_TEMPLATE_FIELD; ++i)
        text += wxUniChar(static_cast<unsigned>(static_cast<std::uint8_t>(bytes[from + i])));
    return "\"" + text + "\"";
}

}  // namespace

std::vector<RecordDifference> CompareDeviceConfig(const DeviceConfigRecord& expectedRecord,
                                                  const std::string& found) {
    std::vector<RecordDifference> differences;
    if (found.size() != DEVICE_CONFIG_SIZE) {
        differences.push_back(
            {"size", wxString::Format("%lu bytes", static_cast<unsigned long>(found.size())),
             wxString::Format("%lu bytes", static_cast<unsigned long>(DEVICE_CONFIG_SIZE))});
        return differences;
    }
    const std::string expected(expectedRecord.begin(), expectedRecord.end());
    // Compares the same byte range on both sides. The size check above guarantees that both
    // strings hold it in full.
    const auto differs = [&](std::size_t from, std::size_t count) {
        return found.compare(from, count, expected, from, count) != 0;
    };

    const std::uint8_t foundFlags = static_cast<std::uint8_t>(found[CONTENT_FLAGS]);
    const std::uint8_t expectedFlags = expectedRecord[CONTENT_FLAGS];
    // Switches are compared bit by bit so that each one that differs gets its own entry under its
    // own key, shown as 1 or 0.
    for (const SwitchKey& key : SWITCH_KEYS) {
        const unsigned a = foundFlags & key.recordBit;
        const unsigned b = expectedFlags & key.recordBit;
        if (a != b) differences.push_back({key.key, a ? "1" : "0", b ? "1" : "0"});
    }
    if ((foundFlags & FLAGS_UNUSED) != (expectedFlags & FLAGS_UNUSED))
        differences.push_back({"ContentFlags " + UnusedBitsText(),
                               wxString::Format("%02X", foundFlags & FLAGS_UNUSED),
                               wxString::Format("%02X", expectedFlags & FLAGS_UNUSED)});

    // Bytes 11-16, the clock reading, appear in no span, since they change with every save. A span
    // is reported whole: one differing byte in PeriodEnd lists all four.
    const struct {
        const char* field;
        std::size_t from, count;
    } spans[] = {
        {"PeriodStart", PERIOD_START, 4},
        {"PeriodEnd", PERIOD_END, 4},
        {"ClockTag", CLOCK_TAG, 2},
        {"reserved bytes 17-40", RESERVED_AFTER_CLOCK, FILE_TYPE - RESERVED_AFTER_CLOCK},
        {"reserved bytes 42-47", RESERVED_AFTER_FILE_TYPE, CARD_NAME_TEMPLATE - RESERVED_AFTER_FILE_TYPE}};
    for (const auto& span : spans)
        if (differs(span.from, span.count))
            differences.push_back({span.field, HexBytes(found, span.from, span.count),
                                   HexBytes(expected, span.from, span.count)});

    if (differs(FILE_TYPE, 1))
        differences.push_back({"FileType", FileTypeText(static_cast<std::uint8_t>(found[FILE_TYPE])),
                               FileTypeText(expectedRecord[FILE_TYPE])});
    // The stored bytes are compared, so a template that was cut or had characters replaced when
    // the record was built matches a device holding that same result.
    if (differs(CARD_NAME_TEMPLATE, NAME_TEMPLATE_FIELD))
        differences.push_back(
            {"fileNameC", FieldText(found, CARD_NAME_TEMPLATE), FieldText(expected, CARD_NAME_TEMPLATE)});
    if (differs(VEHICLE_NAME_TEMPLATE, NAME_TEMPLATE_FIELD))
        differences.push_back({"fileNameV", FieldText(found, VEHICLE_NAME_TEMPLATE),
                               FieldText(expected, VEHICLE_NAME_TEMPLATE)});
    return differences;
}
