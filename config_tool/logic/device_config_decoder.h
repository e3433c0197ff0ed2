#pragma once
// Reading config.cfg back: the 80 bytes as the settings and the clock they
// were built from, and every field of a record this program would never
// write named with what is wrong with it.

#include "device_config_record.h"

#include <wx/string.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

struct DecodedDeviceConfig {
    std::size_t size = 0;
    std::vector<RecordFault> faults;  // empty for every record this program writes
    bool complete = false;            // all 80 bytes were there: the fields below are read

    bool Overview = false;
    bool Technical = false;
    bool EventsAndFaults = false;
    bool DetailedSpeed = false;
    bool CardDownload = false;
    bool Activities = false;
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
