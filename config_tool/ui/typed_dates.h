#pragma once
// Text typed into a date picker that the picker cannot read as a date.

#include <wx/string.h>

class wxDatePickerCtrl;

// Whether `picker` reads `text` as a date, as it does itself while the user
// types: by the locale's short date format (the century in full where the
// picker shows it), or ISO 8601 where that format cannot be parsed.
bool PickerReadsDate(const wxDatePickerCtrl* picker, const wxString& text);
