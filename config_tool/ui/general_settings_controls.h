#pragma once
// The settings dialog's controls: what the toolkit's controls are given
// beyond their own behaviour, on every platform alike.

#include <wx/string.h>

class wxDatePickerCtrl;
class wxTextCtrl;
class wxWindow;

// ---- Widths asked for in the layout that some platforms' controls cannot
// show whole (GTK's spin button and date picker are wider than 65 and 85
// pixels).

// Widens `window` to its best width when the width it was created with is
// smaller; leaves it as it is otherwise. The height stays the default.
void WidenToBestWidth(wxWindow* window);

// ---- Limits what the user types into a text control, leaving text the
// program puts in whole. (On GTK wxTextCtrl::SetMaxLength also empties a
// longer text set by the program, so it cannot be used for this.)

// From now on `control` refuses a typed or pasted character that would make
// its text longer than `maxChars`. Deleting, moving and replacing a
// selection work as usual.
void LimitTypedLength(wxTextCtrl* control, int maxChars);

// ---- Text typed into a date picker that the picker cannot read as a date.

// Whether `picker` reads `text` as a date, as it does itself while the user
// types: by the locale's short date format (the century in full where the
// picker shows it), or ISO 8601 where that format cannot be parsed.
bool PickerReadsDate(const wxDatePickerCtrl* picker, const wxString& text);
