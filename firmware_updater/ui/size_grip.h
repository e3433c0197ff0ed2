#pragma once
// Room for a resizable dialog's size grip. Windows draws the grip over the
// bottom right corner of the dialog's client area, on top of whatever
// control is there; GTK draws none.

class wxWindow;

// The grip's height in `dialog`'s pixels (its DPI), 0 where there is no grip.
int SizeGripHeight(const wxWindow* dialog);
