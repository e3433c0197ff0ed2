// config.cfg read back: hand-made records (the worked example among them)
// decoded to their settings and clock, every record plintar can write built
// again to the same bytes, and records plintar would never write reported
// field by field.

#include "logic/device_config_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// A record from its first 17 bytes (flags, period, clock), file type and
// templates; the reserved bytes zero.
std::string Record(const std::vector<std::uint8_t>& head, std::uint8_t fileType, const std::string& card,
                   const std::string& vehicle) {
    std::string bytes(80, '\0');
    for (std::size_t i = 0; i < head.size(); ++i) bytes[i] = static_cast<char>(head[i]);
    bytes[41] = static_cast<char>(fileType);
    std::string c = card, v = vehicle;
    c.resize(16, ' ');
    v.resize(16, ' ');
    bytes.replace(48, 16, c);
    bytes.replace(64, 16, v);
    return bytes;
}

// The worked example of the record's definition: defaults, 90 days, DDD,
// saved on 2010-06-23 at 12:41:50.
const std::vector<std::uint8_t> WORKED_HEAD{0x3E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5A,
                                            0x54, 0x44, 0x32, 0x29, 0x0C, 0x17, 0x06, 0x0A};

std::vector<std::uint8_t> WithPeriod(std::uint8_t flags, std::vector<std::uint8_t> period8) {
    std::vector<std::uint8_t> head = WORKED_HEAD;
    head[0] = flags;
    for (std::size_t i = 0; i < 8; ++i) head[1 + i] = period8[i];
    return head;
}

// A date as "YYYY-MM-DD", "none" for no date.
std::string DateText(const std::optional<CalendarDate>& date) {
    if (!date) return "none";
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year, date->month, date->day);
    return text;
}

std::vector<wxString> FaultFields(const DecodedDeviceConfig& d) {
    std::vector<wxString> fields;
    for (const RecordFault& f : d.faults) fields.push_back(f.field);
    return fields;
}

TEST(DeviceConfigDecoder, WorkedExampleGivesItsSettingsAndClock) {
    const DecodedDeviceConfig d = DecodeDeviceConfig(Record(WORKED_HEAD, 0, "cn_f_s_dt.DDD", "cr_dt.DDD"));
    ASSERT_TRUE(d.Writable()) << d.faults[0].field << ": " << d.faults[0].problem;
    EXPECT_TRUE(d.Overview && d.Technical && d.EventsAndFaults && d.DetailedSpeed && d.Activities);
    EXPECT_FALSE(d.CardDownload);
    EXPECT_EQ(d.range, RecordRange::NumberOfDays);
    EXPECT_EQ(d.days, 90);
    ASSERT_TRUE(d.clockValid);
    const LocalClock& t = d.clock;
    EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
              std::vector<int>({2010, 6, 23, 12, 41, 50}));
}

TEST(DeviceConfigDecoder, FileTypeAndTemplatesAsStored) {
    const struct {
        const char* name;
        std::uint8_t fileType;
        std::string card, vehicle;  // the fields' bytes, blanks after them added
        wxString cardTemplate, vehicleTemplate;
    } cases[] = {
        {"the worked example", 0, "cn_f_s_dt.DDD", "cr_dt.DDD", "cn_f_s_dt.DDD", "cr_dt.DDD"},
        {"a full field and Latin-1 letters", 4, "abcdefghijklmnop", "\xC9t\xE9_\xFF", "abcdefghijklmnop",
         wxString(L"\u00C9t\u00E9_\u00FF")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedDeviceConfig d = DecodeDeviceConfig(Record(WORKED_HEAD, c.fileType, c.card, c.vehicle));
        ASSERT_TRUE(d.Writable());
        EXPECT_EQ(d.FileType, c.fileType);
        EXPECT_EQ(d.cardTemplate, c.cardTemplate);
        EXPECT_EQ(d.vehicleTemplate, c.vehicleTemplate);
    }
}

TEST(DeviceConfigDecoder, RangesByThePeriodFields) {
    // 2010-06-23 is 4C 21 4E 80, 1970-01-02 is 00 01 51 80 (hand-computed).
    const struct {
        const char* name;
        std::uint8_t flags;
        std::vector<std::uint8_t> period;
        RecordRange range;
        std::optional<CalendarDate> from, to;
        int days;
    } cases[] = {
        {"activities off", 0x2F, {0, 0, 0, 0, 0, 0, 0, 0}, RecordRange::NoMode, {}, {}, 0},
        {"from last download",
         0x3E,
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         RecordRange::FromLastDownload,
         {},
         {},
         0},
        {"all, or an open period",
         0x3E,
         {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
         RecordRange::AllOrOpenPeriod,
         {},
         {},
         0},
        {"250 days", 0x3E, {0, 0, 0, 0, 0, 0, 0, 0xFA}, RecordRange::NumberOfDays, {}, {}, 250},
        {"1 day", 0x3E, {0, 0, 0, 0, 0, 0, 0, 0x01}, RecordRange::NumberOfDays, {}, {}, 1},
        {"period",
         0x3E,
         {0x00, 0x01, 0x51, 0x80, 0x4C, 0x21, 0x4E, 0x80},
         RecordRange::DownloadPeriod,
         CalendarDate{1970, 1, 2},
         CalendarDate{2010, 6, 23},
         0},
        {"period with no end",
         0x3E,
         {0x4C, 0x21, 0x4E, 0x80, 0xFF, 0xFF, 0xFF, 0xFF},
         RecordRange::DownloadPeriod,
         CalendarDate{2010, 6, 23},
         std::nullopt,
         0},
        {"period to 1970-01-01 only",
         0x3E,
         {0, 0, 0, 0, 0, 0, 0, 0},
         RecordRange::DownloadPeriod,
         CalendarDate{1970, 1, 1},
         CalendarDate{1970, 1, 1},
         0},
        {"period ending before its start",
         0x3E,
         {0x4C, 0x21, 0x4E, 0x80, 0x00, 0x01, 0x51, 0x80},
         RecordRange::DownloadPeriod,
         CalendarDate{2010, 6, 23},
         CalendarDate{1970, 1, 2},
         0},
        {"last day the field holds",
         0x3E,
         {0xFF, 0xFF, 0xA5, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},
         RecordRange::DownloadPeriod,
         CalendarDate{2106, 2, 7},
         std::nullopt,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedDeviceConfig d = DecodeDeviceConfig(Record(WithPeriod(c.flags, c.period), 1, "", ""));
        ASSERT_TRUE(d.Writable()) << d.faults[0].field << ": " << d.faults[0].problem;
        EXPECT_EQ(d.range, c.range);
        EXPECT_EQ(d.days, c.days);
        EXPECT_EQ(DateText(d.from), DateText(c.from));
        EXPECT_EQ(DateText(d.to), DateText(c.to));
    }
}

TEST(DeviceConfigDecoder, RecordsPlintarNeverWritesAreReportedFieldByField) {
    const std::string good = Record(WORKED_HEAD, 0, "cn_f_s_dt.DDD", "cr_dt.DDD");
    const auto with = [&good](std::size_t offset, std::uint8_t value) {
        std::string bytes = good;
        bytes[offset] = static_cast<char>(value);
        return bytes;
    };
    const struct {
        const char* name;
        std::string bytes;
        std::vector<wxString> fields;
    } cases[] = {
        {"79 bytes", good.substr(0, 79), {"size"}},
        {"81 bytes", good + '\0', {"size"}},
        {"empty", std::string(), {"size"}},
        {"wrong clock tag", with(10, 'E'), {"ClockTag"}},
        {"bits 6-7 of the flags", with(0, 0xFE), {"ContentFlags"}},
        {"file type 5", with(41, 5), {"FileType"}},
        {"reserved byte 17", with(17, 1), {"reserved bytes 17-40"}},
        {"reserved byte 47", with(47, 0x20), {"reserved bytes 42-47"}},
        {"month 13", with(15, 13), {"ClockMonth"}},
        {"second 60", with(11, 60), {"ClockSecond"}},
        {"minute 60", with(12, 60), {"ClockMinute"}},
        {"hour 24", with(13, 24), {"ClockHour"}},
        {"day 0", with(14, 0), {"ClockDay"}},
        {"31 June", with(14, 31), {"ClockDay"}},
        {"251 days", with(8, 0xFB), {"PeriodEnd"}},
        {"0 days with a start", with(1, 0x01), {"PeriodStart"}},
        {"period bytes with activities off", with(0, 0x2F), {"PeriodEnd"}},
        {"open start, closed end",
         Record(WithPeriod(0x3E, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), 0, "", ""),
         {"PeriodEnd"}},
        {"start not midnight",
         Record(WithPeriod(0x3E, {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}), 0, "", ""),
         {"PeriodStart"}},
        {"several at once",
         Record({0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 'X', 'Y', 99, 0, 0, 1, 13, 0}, 9, "", ""),
         {"ContentFlags", "ClockTag", "ClockSecond", "ClockMonth", "FileType"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedDeviceConfig d = DecodeDeviceConfig(c.bytes);
        EXPECT_FALSE(d.Writable());
        EXPECT_EQ(FaultFields(d), c.fields);
        for (const RecordFault& f : d.faults) EXPECT_FALSE(f.problem.empty()) << f.field;
    }
}

TEST(DeviceConfigDecoder, DecodedRecordsBuildTheSameBytesAgain) {
    // Every kind of record the save writes, over the clock's and the
    // templates' whole ranges.
    const std::vector<std::vector<std::uint8_t>> periods = {
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
        {0, 0, 0, 0, 0, 0, 0, 0x2D},
        {0x4C, 0x21, 0x4E, 0x80, 0x00, 0x01, 0x51, 0x80},
        {0x00, 0x00, 0x00, 0x00, 0x4C, 0x21, 0x4E, 0x80},
    };
    for (std::uint8_t flags : {0x00, 0x01, 0x2F, 0x3E, 0x3F, 0x10}) {
        for (const auto& period : periods) {
            if (!(flags & 0x10) && period != periods[0]) continue;
            for (std::uint8_t year : {0, 10, 255}) {
                std::vector<std::uint8_t> head = WithPeriod(flags, period);
                head[11] = 59;
                head[12] = 0;
                head[13] = 23;
                head[14] = year == 0 ? 29 : 28;  // 2000 is a leap year, 2010 and 2255 are not
                head[15] = 2;
                head[16] = year;
                const std::string bytes = Record(head, year % 5, "\xA0 x \xE9", "0123456789ABCDEF");
                const DecodedDeviceConfig d = DecodeDeviceConfig(bytes);
                ASSERT_TRUE(d.Writable()) << d.faults[0].field << ": " << d.faults[0].problem;
                const DeviceConfigRecord again = BuildDeviceConfigRecord(RecordInputsOf(d), d.clock);
                EXPECT_EQ(std::string(again.begin(), again.end()), bytes)
                    << "flags " << int(flags) << ", year byte " << int(year);
            }
        }
    }
}

}  // namespace
