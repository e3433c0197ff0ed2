#pragma once
// The layout of a dialog as laid out on this screen: every control's size
// next to its best size (what the toolkit says it needs to show its content
// whole) and its place in its parent. For the layout checks under wine at
// high DPI; never part of the programs.

#include <cstdio>

class wxTopLevelWindow;

// Writes one line per shown control of `dialog` (all its descendants) to `out` and
// returns how many are faulty: smaller than their best size in either
// direction, not wholly inside their parent's client area, over a sibling
// (other than the group box they lie in), or reaching into the corner a
// resizable dialog's size grip covers on Windows.
int ReportLayout(wxTopLevelWindow* dialog, std::FILE* out);
