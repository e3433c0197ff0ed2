#pragma once
// How the window reads the texts of stored settings it shows: the number of
// days and the dates of a download period.

#include <wx/string.h>

#include <cstdint>
#include <optional>

// The leading decimal number of `text`, as strtol reads it in base 10:
// leading white space and a sign allowed, the rest ignored, 0 when the text
// does not start with a number.
long LeadingNumber(const wxString& text);

// The number of days of a stored text, cut to its low eight bits (300 gives
// 44; 1 to 250 pass unchanged).
std::uint8_t StoredDayCount(const wxString& text);

struct StoredDate {
    int year;
    int month;  // 1-12
    int day;    // 1-31
};

// A date text read from fixed positions: year from characters 0-3, month
// from 5-6, day from 8-9, each by LeadingNumber (characters 4 and 7 are not
// looked at). None for a text shorter than ten characters; 1 January 1970
// when the three numbers are no calendar day.
std::optional<StoredDate> StoredDateFromText(const wxString& text);
