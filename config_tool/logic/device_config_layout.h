#pragma once
// Where each field lies in config.cfg, and the values it holds: shared by
// the code that builds records and the code that reads them back.

#include <cstddef>
#include <cstdint>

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

// Bits of ContentFlags; bits 6 and 7 stay clear.
constexpr std::uint8_t FLAG_CARD_DOWNLOAD = 0x01;
constexpr std::uint8_t FLAG_DETAILED_SPEED = 0x02;
constexpr std::uint8_t FLAG_TECHNICAL = 0x04;
constexpr std::uint8_t FLAG_EVENTS_AND_FAULTS = 0x08;
constexpr std::uint8_t FLAG_ACTIVITIES = 0x10;
constexpr std::uint8_t FLAG_OVERVIEW = 0x20;
constexpr std::uint8_t FLAGS_UNUSED = 0xC0;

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
