#pragma once
// config.cfg: the 80-byte record the device reads its configuration from.

#include <wx/string.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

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
struct RecordInputs {
    bool Overview = false;
    bool Technical = false;
    bool EventsAndFaults = false;
    bool DetailedSpeed = false;
    bool CardDownload = false;
    bool Activities = false;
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
