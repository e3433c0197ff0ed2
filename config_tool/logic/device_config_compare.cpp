/*
 * Compares the bytes of a device's file with a freshly built record and names the fields that
 * differ. Both sides stay raw bytes and are not decoded, so a file with values the builder never
 * produces can still be compared. The size comes first, then the flag byte bit by bit, then the
 * byte spans, and last the file type and the two templates. An empty result means that everything
 * but the clock reading is equal.
 */
#include "device_config_compare.h"

#include "device_config_layout.h"

using namespace device_config_layout;

namespace {

wxString HexBytes(const std::string& bytes, std::size_t from, std::size_t count) {
    // The cast to an unsigned byte keeps a char of 0x80 or more from being sign-extended: E9
    // prints as E9, not as FFFFFFE9.
    wxString text;
    for (std::size_t i = 0; i < count; ++i)
        text += wxString::Format("%s%02X", i == 0 ? "" : " ", static_cast<std::uint8_t>(bytes[from + i]));
    return text;
}

wxString FileTypeText(std::uint8_t type) {
    return type < FILE_TYPE_COUNT
               ? wxString::Format("%u (%s)", static_cast<unsigned>(type), FILE_TYPE_NAMES[type])
               : wxString::Format("%u", static_cast<unsigned>(type));
}

// The field as ISO-8859-1 text in quotes, blanks and all.
wxString FieldText(const std::string& bytes, std::size_t from) {
    wxString text;
    for (std::size_t i = 0; i < NAME_TEMPLATE_FIELD; ++i)
        text += wxUniChar(static_cast<unsigned>(static_cast<std::uint8_t>(bytes[from + i])));
    return "\"" + text + "\"";
}

}  // namespace

std::vector<RecordDifference> CompareDeviceConfig(const DeviceConfigRecord& expectedRecord,
                                                  const std::string& found) {
    std::vector<RecordDifference> differences;
    // The offsets below count on the full size; in a shorter file the indexing and the compare
    // calls would run past its end.
    if (found.size() != DEVICE_CONFIG_SIZE) {
        differences.push_back(
            {"size", wxString::Format("%lu bytes", static_cast<unsigned long>(found.size())),
             wxString::Format("%lu bytes", static_cast<unsigned long>(DEVICE_CONFIG_SIZE))});
        return differences;
    }
    const std::string expected(expectedRecord.begin(), expectedRecord.end());
    const auto differs = [&](std::size_t from, std::size_t count) {
        return found.compare(from, count, expected, from, count) != 0;
    };

    const struct {
        std::uint8_t bit;
        const char* key;
    } flags[] = {{FLAG_OVERVIEW, "Overview"},
                 {FLAG_TECHNICAL, "Technical"},
                 {FLAG_EVENTS_AND_FAULTS, "EventsAndFaults"},
                 {FLAG_DETAILED_SPEED, "DetailedSpeed"},
                 {FLAG_CARD_DOWNLOAD, "CardDownload"},
                 {FLAG_ACTIVITIES, "Activities"},
                 {FLAGS_UNUSED, "ContentFlags bits 6-7"}};
    const std::uint8_t foundFlags = static_cast<std::uint8_t>(found[CONTENT_FLAGS]);
    const std::uint8_t expectedFlags = expectedRecord[CONTENT_FLAGS];
    // Each flag is masked out on its own, so found flags of 21 against an expected 20 give one
    // difference, CardDownload with 1 and 0.
    for (const auto& flag : flags) {
        const unsigned a = foundFlags & flag.bit;
        const unsigned b = expectedFlags & flag.bit;
        if (a == b) continue;
        // This entry covers two bits, so it shows the masked value instead of 1 or 0: found 41
        // against expected 01 gives 40 and 00.
        if (flag.bit == FLAGS_UNUSED)
            differences.push_back({flag.key, wxString::Format("%02X", a), wxString::Format("%02X", b)});
        else
            differences.push_back({flag.key, a ? "1" : "0", b ? "1" : "0"});
    }

    // Together with the flag byte, the file type and the templates, these spans cover all 80 bytes
    // except 11-16, the clock reading. A field added to the layout must stay covered here, or a
    // difference in it goes unreported.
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
    if (differs(CARD_NAME_TEMPLATE, NAME_TEMPLATE_FIELD))
        differences.push_back(
            {"fileNameC", FieldText(found, CARD_NAME_TEMPLATE), FieldText(expected, CARD_NAME_TEMPLATE)});
    if (differs(VEHICLE_NAME_TEMPLATE, NAME_TEMPLATE_FIELD))
        differences.push_back({"fileNameV", FieldText(found, VEHICLE_NAME_TEMPLATE),
                               FieldText(expected, VEHICLE_NAME_TEMPLATE)});
    return differences;
}
