#pragma once
// config.cfg: the 80-byte record the device reads its configuration from.
// Where each field lies, building the record from the settings and the
// controls, reading it back, and comparing a device's file with what a save
// would write.

#include "download_settings.h"

#include <wx/string.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Where each field lies in config.cfg, and the values it holds: shared by
// the code that builds records and the code that reads them back.
namespace device_config_layout {

// Field offsets.
constexpr std::size_t CONTENT_FLAGS = 0;
constexpr std::size_t PERIOD_START = 1;
constexpr std::size_t PERIOD_END = 5;
constexpr std::size_t CLOCK_TAG = 9;
constexpr std::size_t CLOCK_SECOND = 11;
constexpr std::size_t CLOCK_MINUTE = 12;
constexpr std::size_t CLOCK_HOUR = 13;
constexpr std::size_t CLOCK_DAY = 14;
constexpr std::size_t CLOCK_MONTH = 15;
constexpr std::size_t CLOCK_YEAR = 16;
constexpr std::size_t RESERVED_AFTER_CLOCK = 17;  // up to FILE_TYPE, zero
constexpr std::size_t FILE_TYPE = 41;
constexpr std::size_t RESERVED_AFTER_FILE_TYPE = 42;  // up to CARD_NAME_TEMPLATE, zero
constexpr std::size_t CARD_NAME_TEMPLATE = 48;
constexpr std::size_t VEHICLE_NAME_TEMPLATE = 64;
constexpr std::size_t NAME_TEMPLATE_FIELD = 16;

// ContentFlags holds one bit per switch key (SWITCH_KEYS); the others stay
// clear.
constexpr std::uint8_t FLAGS_UNUSED = UnusedFlags();

constexpr std::uint8_t CLOCK_TAG_FIRST = 'T';
constexpr std::uint8_t CLOCK_TAG_SECOND = 'D';

// An open end of the activity range.
constexpr std::uint32_t OPEN_END = 0xFFFFFFFFu;
constexpr std::uint32_t SECONDS_PER_DAY = 86400;
constexpr std::uint8_t BLANK = 0x20;

// Extensions by FileType.
constexpr int FILE_TYPE_COUNT = 5;
constexpr const char* FILE_TYPE_NAMES[FILE_TYPE_COUNT] = {"DDD", "ESM", "A1B", "DTC", "DTG"};

}  // namespace device_config_layout

constexpr std::size_t DEVICE_CONFIG_SIZE = 80;
using DeviceConfigRecord = std::array<std::uint8_t, DEVICE_CONFIG_SIZE>;

struct CalendarDate {
    int year;
    int month;  // 1-12
    int day;    // 1-31
};

// A reading of the PC's local date and time.
struct LocalClock {
    int year, month, day, hour, minute, second;
};
LocalClock ReadLocalClock();

// What a record is built from: the switches and mode of the settings and the
// values of the window's controls at save time.
struct RecordInputs : DownloadSwitches {
    std::int32_t mode = 0;             // ActivitiesFormLast
    std::optional<CalendarDate> from;  // the From date control, when it holds a date
    std::optional<CalendarDate> to;    // the To date control
    int days = 0;                      // the number-of-days control
    std::uint8_t FileType = 0;
    wxString cardTemplate;     // the card template text control
    wxString vehicleTemplate;  // the vehicle template text control
};

// Seconds from 1970-01-01 to 00:00 of the given day, both as UTC wall-clock
// times: days since 1970-01-01 times 86400, whatever the time zone.
std::uint32_t DateToDeviceSeconds(const CalendarDate& date);

// Whether the day's seconds fit the record's unsigned 32-bit field:
// 1970-01-01 to 2106-02-07. Other days would wrap into a wrong date.
bool DateFitsDevice(const CalendarDate& date);

DeviceConfigRecord BuildDeviceConfigRecord(const RecordInputs& inputs, const LocalClock& clock);

// Why a naming template cannot go into its 16-byte field unchanged.
enum class TemplateProblem { None, TooLong, NotLatin1 };
TemplateProblem CheckNameTemplate(const wxString& text);

// Reading config.cfg back: the 80 bytes as the settings and the clock they
// were built from, and every field of a record this program would never
// write named with what is wrong with it.

// One field of a record that this program would never write.
struct RecordFault {
    wxString field;    // "ClockMonth", "PeriodEnd", "size", ...
    wxString problem;  // what is wrong, in a few words
};

// What the two period fields say about the activity range.
enum class RecordRange {
    NoMode,            // Activities off: the record holds no mode
    FromLastDownload,  // FF FF FF FF, FF FF FF FF
    AllOrOpenPeriod,   // 0, FF FF FF FF: all activities, and also a period
                       // from 1970-01-01 (or with no From date) and no end
    NumberOfDays,      // 0, then the number of days 1-250
    DownloadPeriod,    // the dates; a From of 0 is 1970-01-01 or no From date
    Unknown,           // a pair this program never writes (a fault says so)
};

// The switches as ContentFlags holds them, then the other fields.
struct DecodedDeviceConfig : DownloadSwitches {
    std::size_t size = 0;
    std::vector<RecordFault> faults;  // empty for every record this program writes
    bool complete = false;            // all 80 bytes were there: the fields below are read
    std::uint32_t periodStart = 0;
    std::uint32_t periodEnd = 0;
    RecordRange range = RecordRange::Unknown;
    int days = 0;                      // NumberOfDays
    std::optional<CalendarDate> from;  // DownloadPeriod: the From date (1970-01-01 for 0)
    std::optional<CalendarDate> to;    // DownloadPeriod: the To date, none for an open end
    LocalClock clock{};                // as stored: the year is 2000 plus the byte
    bool clockValid = false;
    std::uint8_t FileType = 0;
    wxString cardTemplate;  // ISO-8859-1, the blanks that fill the field removed
    wxString vehicleTemplate;

    bool Writable() const { return faults.empty(); }
};

DecodedDeviceConfig DecodeDeviceConfig(const std::string& bytes);

// What builds the decoded record again: where the record holds several
// readings alike (no mode with Activities off, all activities or an open
// period, no From date or 1970-01-01), one that gives the same bytes. Only
// for a complete record.
RecordInputs RecordInputsOf(const DecodedDeviceConfig& decoded);

// The calendar day whose DateToDeviceSeconds is `seconds` rounded down to
// whole days.
CalendarDate DeviceSecondsToDate(std::uint32_t seconds);

// Whether a device's config.cfg holds what a save would write there now,
// everything but the clock reading, field by field.

struct RecordDifference {
    wxString field;     // a config.ini key where one corresponds, else the record's field
    wxString found;     // what the device holds
    wxString expected;  // what the save would write
};

// The fields in which `found` differs from `expected`; the six clock bytes
// are not compared. A file of another size differs in its size alone.
std::vector<RecordDifference> CompareDeviceConfig(const DeviceConfigRecord& expected,
                                                  const std::string& found);
