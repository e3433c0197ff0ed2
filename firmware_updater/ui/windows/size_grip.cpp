#include "ui/size_grip.h"

#include <wx/settings.h>
#include <wx/window.h>

// The toolkit makes the grip a scroll bar's size box: as high as a
// horizontal scroll bar at the window's DPI.
int SizeGripHeight(const wxWindow* dialog) {
    return wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, dialog);
}
