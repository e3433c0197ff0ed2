/*
 * Raises a too narrow window to its best width, which SetInitialSize also makes its minimum.
 */
#include "control_width.h"

#include <wx/window.h>

void WidenToBestWidth(wxWindow* window) {
    const int best = window->GetBestSize().x;
    if (window->GetSize().x < best) window->SetInitialSize(wxSize(best, -1));
}
