// Windows: the system's accessibility layer names a native control without a
// text of its own after the static text created before it; there is nothing
// to add here.

#include "gui/accessible_name.h"

void SetAccessibleLabel(wxWindow*, wxWindow*) {}

void DetachAccessibleLabel(wxWindow*) {}
