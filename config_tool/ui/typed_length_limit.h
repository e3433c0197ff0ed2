#pragma once
// Limits what the user types into a text control, leaving text the program
// puts in whole. (On GTK wxTextCtrl::SetMaxLength also empties a longer text
// set by the program, so it cannot be used for this.)

class wxTextCtrl;

// From now on `control` refuses a typed or pasted character that would make
// its text longer than `maxChars`. Deleting, moving and replacing a
// selection work as usual.
void LimitTypedLength(wxTextCtrl* control, int maxChars);
