// config.cfg: the 80-byte record, checked byte for byte against hand-computed values.

#include "logic/device_config_record.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The iterators are not bounds-checked, so from + count must stay within the 80 bytes of the
// record. Returning a vector lets one EXPECT_EQ compare a whole field and print every byte on
// failure.
Bytes Slice(const DeviceConfigRecord& record, std::size_t from, std::size_t count) {
    return Bytes(record.begin() + from, record.begin() + from + count);
}

// resize() works both ways: a shorter text gets blanks (0x20, not zeros) up to 16 bytes, and a
// longer one would be cut to 16. "cr_dt.DDD" has 9 characters, so 7 blanks follow.
Bytes Blanked(const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.resize(16, 0x20);
    return bytes;
}

// The switches at their defaults: everything on but the card.
RecordInputs DefaultInputs() {
    // FileType, from and to are not set here and keep whatever RecordInputs starts with; the
    // worked example relies on file type 0 at byte 41.
    RecordInputs in;
    in.Overview = in.Technical = in.EventsAndFaults = in.DetailedSpeed = in.Activities = true;
    in.CardDownload = false;
    in.mode = 2;
    in.days = 90;
    in.cardTemplate = "cn_f_s_dt.DDD";
    in.vehicleTemplate = "cr_dt.DDD";
    return in;
}

// The order is year, month, day, hour, minute, second. The six stored values all differ, so two
// swapped clock bytes cannot go unnoticed.
const LocalClock SAVED_AT{2010, 6, 23, 12, 41, 50};

TEST(DeviceConfigRecord, WorkedExampleByteForByte) {
    const DeviceConfigRecord record = BuildDeviceConfigRecord(DefaultInputs(), SAVED_AT);

    // 0x3E is 0x20 + 0x10 + 0x08 + 0x04 + 0x02, with the card's bit 0 clear. The period starts at
    // 0 and ends in 0x5A, the 90 days. After 'T' and 'D' the clock runs from the smallest unit up:
    // 50, 41, 12, 23, 6 and 2010 - 2000 = 10.
    const Bytes head{0x3E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5A,
                     0x54, 0x44, 0x32, 0x29, 0x0C, 0x17, 0x06, 0x0A};
    EXPECT_EQ(Slice(record, 0, 17), head);
    EXPECT_EQ(Slice(record, 17, 31), Bytes(31, 0x00));  // 17-40 reserved, 41 DDD, 42-47 reserved
    EXPECT_EQ(Slice(record, 48, 16), Blanked("cn_f_s_dt.DDD"));
    EXPECT_EQ(Slice(record, 64, 16), Blanked("cr_dt.DDD"));
}

TEST(DeviceConfigRecord, FileTypeAtByte41AndNothingElseInTheReservedBytes) {
    RecordInputs in = DefaultInputs();
    in.FileType = 4;
    const DeviceConfigRecord record = BuildDeviceConfigRecord(in, SAVED_AT);
    EXPECT_EQ(record[41], 4);
    // The slice of 24 bytes from 17 ends at byte 40, and the next one covers 42 to 47, so together
    // they leave out just the file type byte.
    EXPECT_EQ(Slice(record, 17, 24), Bytes(24, 0x00));
    EXPECT_EQ(Slice(record, 42, 6), Bytes(6, 0x00));
}

TEST(DeviceConfigRecord, ClockBytesComeFromTheGivenClock) {
    const DeviceConfigRecord record =
        BuildDeviceConfigRecord(DefaultInputs(), LocalClock{2099, 12, 31, 23, 59, 58});
    // The clock bytes are plain binary, not decimal digits packed into a byte: 58 is stored as
    // 0x3A. The tag takes bytes 9 and 10, the seconds start at 11 and the year is at 16.
    EXPECT_EQ(Slice(record, 9, 8), (Bytes{'T', 'D', 58, 59, 23, 31, 12, 99}));
    // The year keeps only its low 8 bits: 2300 - 2000 = 300 = 0x12C.
    EXPECT_EQ(BuildDeviceConfigRecord(DefaultInputs(), LocalClock{2300, 1, 1, 0, 0, 0})[16], 0x2C);
}

struct PeriodCase {
    const char* name;
    bool activities;
    std::int32_t mode;
    // An empty optional means that this end of the period was not given, which is different from a
    // date whose seconds happen to be 0.
    std::optional<CalendarDate> from;
    std::optional<CalendarDate> to;
    int days;
    // Two 32-bit numbers with the high byte first: the start in bytes 1-4, the end or the number
    // of days in bytes 5-8.
    Bytes period;  // bytes 1-8
};

class PeriodBytes : public testing::TestWithParam<PeriodCase> {};

// Each case sets dates and days whatever its mode, so a mode that should ignore one of them is
// shown to do so: "OneDay" carries both dates, yet only the 1 reaches the record.
TEST_P(PeriodBytes, ByModeAndSwitch) {
    const PeriodCase& c = GetParam();
    RecordInputs in = DefaultInputs();
    in.Activities = c.activities;
    in.mode = c.mode;
    in.from = c.from;
    in.to = c.to;
    in.days = c.days;
    const DeviceConfigRecord record = BuildDeviceConfigRecord(in, SAVED_AT);
    EXPECT_EQ(Slice(record, 1, 8), c.period);
    // The mask picks out the Activities bit. It follows the switch alone: an unknown mode leaves
    // the period all zero but keeps the bit set.
    EXPECT_EQ(record[0] & 0x10, c.activities ? 0x10 : 0x00);
}

// One day after the epoch is 86400 seconds, 0x00015180. The small value makes a wrong byte order
// easy to see.
const CalendarDate JAN2{1970, 1, 2};
// Day 14783 since the epoch: 14783 * 86400 = 1277251200, or 0x4C214E80.
const CalendarDate JUNE23{2010, 6, 23};

// In mode 1 a missing start becomes 0 and a missing end 0xFFFFFFFF, so with no dates at all the
// bytes equal those of mode 3. Mode 0 fills both halves with 0xFF. The names become part of the
// test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    DeviceConfigRecord, PeriodBytes,
    testing::Values(
        PeriodCase{"ActivitiesOff", false, 1, JAN2, JUNE23, 90, Bytes(8, 0x00)},
        PeriodCase{"FromLastDownload", true, 0, std::nullopt, std::nullopt, 90, Bytes(8, 0xFF)},
        PeriodCase{
            "PeriodBothDates", true, 1, JAN2, JUNE23, 90, {0x00, 0x01, 0x51, 0x80, 0x4C, 0x21, 0x4E, 0x80}},
        PeriodCase{"PeriodOnlyTo",
                   true,
                   1,
                   std::nullopt,
                   JUNE23,
                   90,
                   {0x00, 0x00, 0x00, 0x00, 0x4C, 0x21, 0x4E, 0x80}},
        PeriodCase{"PeriodOnlyFrom",
                   true,
                   1,
                   JAN2,
                   std::nullopt,
                   90,
                   {0x00, 0x01, 0x51, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}},
        PeriodCase{
            "PeriodNoDate", true, 1, std::nullopt, std::nullopt, 90, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        PeriodCase{"OneDay", true, 2, JAN2, JUNE23, 1, {0, 0, 0, 0, 0, 0, 0, 0x01}},
        PeriodCase{
            "TwoHundredFiftyDays", true, 2, std::nullopt, std::nullopt, 250, {0, 0, 0, 0, 0, 0, 0, 0xFA}},
        PeriodCase{"AllActivities", true, 3, JAN2, JUNE23, 90, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        PeriodCase{"UnknownModeFour", true, 4, JAN2, JUNE23, 90, Bytes(8, 0x00)},
        PeriodCase{"UnknownModeNegative", true, -1, JAN2, JUNE23, 90, Bytes(8, 0x00)}),
    [](const testing::TestParamInfo<PeriodCase>& info) { return std::string(info.param.name); });

struct FlagsCase {
    const char* name;
    // The table below fills these by position, and their order is not the bit order: from bit 0 up
    // the bits are card, speed, technical, events, activities, overview.
    bool overview, technical, events, speed, card, activities;
    std::uint8_t flags;
};

class ContentFlags : public testing::TestWithParam<FlagsCase> {};

// All six switches are overwritten, so no default leaks in, and the whole byte is compared, so a
// switch that also touched another's bit would fail.
TEST_P(ContentFlags, OneBitPerSwitch) {
    const FlagsCase& c = GetParam();
    RecordInputs in = DefaultInputs();
    in.Overview = c.overview;
    in.Technical = c.technical;
    in.EventsAndFaults = c.events;
    in.DetailedSpeed = c.speed;
    in.CardDownload = c.card;
    in.Activities = c.activities;
    EXPECT_EQ(BuildDeviceConfigRecord(in, SAVED_AT)[0], c.flags);
}

// Turning on one switch at a time ties each to its own bit. "All" gives 0x3F, which also shows
// that bits 6 and 7 stay clear.
INSTANTIATE_TEST_SUITE_P(
    DeviceConfigRecord, ContentFlags,
    testing::Values(FlagsCase{"None", false, false, false, false, false, false, 0x00},
                    FlagsCase{"CardAlone", false, false, false, false, true, false, 0x01},
                    FlagsCase{"SpeedAlone", false, false, false, true, false, false, 0x02},
                    FlagsCase{"TechnicalAlone", false, true, false, false, false, false, 0x04},
                    FlagsCase{"EventsAlone", false, false, true, false, false, false, 0x08},
                    FlagsCase{"ActivitiesAlone", false, false, false, false, false, true, 0x10},
                    FlagsCase{"OverviewAlone", true, false, false, false, false, false, 0x20},
                    FlagsCase{"All", true, true, true, true, true, true, 0x3F}),
    [](const testing::TestParamInfo<FlagsCase>& info) { return std::string(info.param.name); });

TEST(DeviceConfigRecord, NameTemplatesFillTheirFieldsWithBlanks) {
    RecordInputs in = DefaultInputs();
    in.cardTemplate = "ABCDEFGHIJKLMNOP";  // 16 characters: no blank after it
    in.vehicleTemplate = "";
    DeviceConfigRecord record = BuildDeviceConfigRecord(in, SAVED_AT);
    EXPECT_EQ(Slice(record, 48, 16), Blanked("ABCDEFGHIJKLMNOP"));
    // An empty template still fills its field with blanks, never with zero bytes.
    EXPECT_EQ(Slice(record, 64, 16), Bytes(16, 0x20));

    // One byte per character in ISO-8859-1: e acute is 0xE9, not UTF-8's C3 A9.
    in.cardTemplate = wxString::FromUTF8("\xC3\xA9t\xC3\xA9");
    in.vehicleTemplate = "ABCDEFGHIJKLMNOPQRS";  // too long: only 16 fit, the rest of the record stays
    record = BuildDeviceConfigRecord(in, SAVED_AT);
    EXPECT_EQ(Slice(record, 48, 16), (Bytes{0xE9, 't', 0xE9, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
                                            0x20, 0x20, 0x20, 0x20, 0x20}));
    // This field ends at byte 79, the last of the record, so a name copied without a limit would
    // run past the end.
    EXPECT_EQ(Slice(record, 64, 16), Blanked("ABCDEFGHIJKLMNOP"));
}

TEST(CheckNameTemplate, TellsWhatCannotGoIntoTheField) {
    EXPECT_EQ(CheckNameTemplate(""), TemplateProblem::None);
    EXPECT_EQ(CheckNameTemplate("ABCDEFGHIJKLMNOP"), TemplateProblem::None);
    EXPECT_EQ(CheckNameTemplate(wxString::FromUTF8("\xC3\xBF_max_latin1")), TemplateProblem::None);  // U+00FF
    // BuildDeviceConfigRecord cuts a long name without a word, so this check is how a caller
    // learns that characters would be lost. The limit lies between 16 and 17 characters.
    EXPECT_EQ(CheckNameTemplate("ABCDEFGHIJKLMNOPQ"), TemplateProblem::TooLong);
    EXPECT_EQ(CheckNameTemplate(wxString::FromUTF8("\xC4\x80")), TemplateProblem::NotLatin1);  // U+0100
    EXPECT_EQ(CheckNameTemplate(wxString::FromUTF8("cn_\xE2\x82\xAC.DDD")),
              TemplateProblem::NotLatin1);  // euro sign
}

// Only the day's midnight has to fit. The 32-bit count runs out at 06:28:15 on 2106-02-07, so that
// day is still accepted and the next is not. Days before 1970 would be negative and are refused.
TEST(DateFitsDevice, OnlyDaysWhoseSecondsFitThirtyTwoBits) {
    const struct {
        CalendarDate date;
        bool fits;
    } cases[] = {
        {{1970, 1, 1}, true},  {{1969, 12, 31}, false}, {{2106, 2, 7}, true},
        {{2106, 2, 8}, false}, {{2010, 6, 23}, true},   {{-999, 1, 1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateFitsDevice(c.date), c.fits) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    // The last day that fits is day 49710, 4294944000 seconds: 0xFFFFA500.
    EXPECT_EQ(DateToDeviceSeconds({2106, 2, 7}), 0xFFFFA500u);
}

// Every time zone gives the same bytes: the date is a calendar day, not a moment.
class DateToDeviceSecondsInZone : public testing::TestWithParam<const char*> {
protected:
    // The C library keeps the zone it last read, so tzset() must follow the change of TZ.
    void SetUp() override {
        m_zone = std::make_unique<ScopedEnv>("TZ", GetParam());
        tzset();
    }
    // The order matters: the override has to end before tzset() reads TZ again, or the test's zone
    // would stay in force for later tests.
    void TearDown() override {
        m_zone.reset();
        tzset();
    }

private:
    // Held by pointer so that it can be created in SetUp and ended at a chosen point in TearDown,
    // before the fixture itself is destroyed.
    std::unique_ptr<ScopedEnv> m_zone;
};

TEST_P(DateToDeviceSecondsInZone, CountsWholeUtcDays) {
    // A conversion through local midnight would miss this 0: in Kolkata it would give -19800, in
    // New York 18000.
    EXPECT_EQ(DateToDeviceSeconds({1970, 1, 1}), 0u);
    EXPECT_EQ(DateToDeviceSeconds({1970, 1, 2}), 0x00015180u);
    EXPECT_EQ(DateToDeviceSeconds({2010, 6, 23}), 0x4C214E80u);
    EXPECT_EQ(DateToDeviceSeconds({2000, 3, 1}), 951868800u);   // after a leap day of a 400-year leap
    // Day 47541. Counting a 29 February in 2100 would give 47542, one day too many.
    EXPECT_EQ(DateToDeviceSeconds({2100, 3, 1}), 4107542400u);  // 2100 is no leap year
}

INSTANTIATE_TEST_SUITE_P(DeviceConfigRecord, DateToDeviceSecondsInZone,
                         testing::Values("UTC", "America/New_York", "Asia/Kolkata", "Pacific/Kiritimati",
                                         "Europe/Berlin"));

TEST(ReadLocalClock, IsTheLocalWallClock) {
    // Declared outside the block because the failure message needs the values after the zone
    // override has ended.
    LocalClock clock{};
    std::tm local{};
    bool matched = false;
    {
        ScopedEnv zone("TZ", "Pacific/Kiritimati");  // UTC+14: its day differs from UTC's most of the time
        tzset();
        const std::time_t before = std::time(nullptr);
        clock = ReadLocalClock();
        const std::time_t after = std::time(nullptr);
        // The second may change between the calls, so the clock may match any second from before
        // to after. Comparing with a single reading would fail now and then.
        for (std::time_t t = before; t <= after && !matched; ++t) {
            // localtime_r is not required to read TZ itself, which is why tzset() comes first.
            localtime_r(&t, &local);
            // tm_year counts from 1900 and tm_mon from 0, so June 2010 is held as 110 and 5.
            matched = clock.year == local.tm_year + 1900 && clock.month == local.tm_mon + 1 &&
                      clock.day == local.tm_mday && clock.hour == local.tm_hour &&
                      clock.minute == local.tm_min && clock.second == local.tm_sec;
        }
    }
    tzset();
    EXPECT_TRUE(matched) << clock.year << "-" << clock.month << "-" << clock.day << " " << clock.hour << ":"
                         << clock.minute << ":" << clock.second;
}

// A device's file against the record a save would write (the worked
// example): each field that differs by its config.ini key or the record's
// field name, device first; the clock is never compared.
TEST(CompareDeviceConfig, NamesEachFieldThatDiffers) {
    const DeviceConfigRecord expected = BuildDeviceConfigRecord(DefaultInputs(), SAVED_AT);
    const std::string worked(expected.begin(), expected.end());
    // Returns a copy with one byte changed, so the cases do not affect one another. worked is
    // captured by reference and must outlive the lambda.
    const auto with = [&worked](std::size_t offset, std::uint8_t value) {
        std::string bytes = worked;
        bytes[offset] = static_cast<char>(value);
        return bytes;
    };
    using Difference = std::vector<std::string>;  // field, device, expected
    // The flag values are changes to 0x3E: 0x3A clears 0x04, and 0x1F clears 0x20 and sets 0x01. A
    // wrong size is the only difference reported, with no fields compared. The clock tag in bytes
    // 9-10 does count, unlike the clock after it.
    const struct {
        const char* name;
        std::string found;
        std::vector<Difference> differences;
    } cases[] = {
        {"the same but written at another time", with(16, 11), {}},
        {"79 bytes", worked.substr(0, 79), {{"size", "79 bytes", "80 bytes"}}},
        {"card download on", with(0, 0x3F), {{"CardDownload", "1", "0"}}},
        {"technical data off", with(0, 0x3A), {{"Technical", "0", "1"}}},
        {"overview off and card on, in the keys' order",
         with(0, 0x1F),
         {{"Overview", "0", "1"}, {"CardDownload", "1", "0"}}},
        {"bit 6 set", with(0, 0x7E), {{"ContentFlags bits 6-7", "40", "00"}}},
        {"45 days", with(8, 0x2D), {{"PeriodEnd", "00 00 00 2D", "00 00 00 5A"}}},
        {"another clock tag", with(9, 'X'), {{"ClockTag", "58 44", "54 44"}}},
        {"a reserved byte",
         with(45, 0xFF),
         {{"reserved bytes 42-47", "00 00 00 FF 00 00", "00 00 00 00 00 00"}}},
        {"ESM", with(41, 1), {{"FileType", "1 (ESM)", "0 (DDD)"}}},
        {"a file type of no extension", with(41, 9), {{"FileType", "9", "0 (DDD)"}}},
        {"another card template",
         with(48, 'x'),
         {{"fileNameC", "\"xn_f_s_dt.DDD   \"", "\"cn_f_s_dt.DDD   \""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Turned into plain strings so that a failure prints readable text and the order of the
        // differences is checked too.
        std::vector<Difference> found;
        for (const RecordDifference& d : CompareDeviceConfig(expected, c.found))
            found.push_back({d.field.utf8_string(), d.found.utf8_string(), d.expected.utf8_string()});
        EXPECT_EQ(found, c.differences);
    }
}

}  // namespace
