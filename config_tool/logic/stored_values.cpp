/*
 * Reads numbers and dates out of stored texts without ever failing on bad input: LeadingNumber
 * does the parsing, and the other two narrow or check its result.
 */
#include "stored_values.h"

#include <wx/datetime.h>
#include <cwchar>

long LeadingNumber(const wxString& text) {
    const std::wstring wide = text.ToStdWstring();
    return std::wcstol(wide.c_str(), nullptr, 10);
}

std::uint8_t StoredDayCount(const wxString& text) {
    // Going through unsigned keeps the low bits of negative numbers too: "-1" gives 255.
    return static_cast<std::uint8_t>(static_cast<unsigned long>(LeadingNumber(text)) & 0xFFu);
}

namespace {
constexpr std::size_t DATE_TEXT_LENGTH = 10;

bool IsCalendarDay(long year, long month, long day) {
    // The month must be checked first, as the cast below needs 0 to 11. For 2023-02-30 the day
    // test is 30 <= 28, so false.
    if (month < 1 || month > 12 || day < 1) return false;
    return day <=
           wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), static_cast<int>(year));
}
}  // namespace

std::optional<StoredDate> StoredDateFromText(const wxString& text) {
    if (text.length() < DATE_TEXT_LENGTH) return std::nullopt;
    const long year = LeadingNumber(text.Mid(0, 4));
    const long month = LeadingNumber(text.Mid(5, 2));
    const long day = LeadingNumber(text.Mid(8, 2));
    if (!IsCalendarDay(year, month, day)) return StoredDate{1970, 1, 1};
    return StoredDate{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}
