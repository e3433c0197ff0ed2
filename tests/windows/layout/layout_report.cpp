#include "layout_report.h"

#include <wx/bookctrl.h>
#include <wx/control.h>
#include <wx/datectrl.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <vector>

namespace {

wxString Describe(wxWindow* window) {
    wxString text = window->GetClassInfo()->GetClassName();
    text += wxString::Format(" %d", window->GetId());
    // Only the first line of a label is printed, so a label of several lines cannot split its
    // report line.
    const wxString label = window->GetLabel().BeforeFirst('\n');
    if (!label.empty()) text += " \"" + label + "\"";
    return text;
}

// The bottom right corner of a resizable dialog's client area, where Windows
// draws the size grip (a scroll bar's size box); empty for a fixed one, and
// on GTK, which draws none.
wxRect SizeGripRect(wxTopLevelWindow* dialog) {
#ifdef __WXMSW__
    if (!dialog->HasFlag(wxRESIZE_BORDER)) return wxRect();
    const wxSize client = dialog->GetClientSize();
    const int width = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, dialog);
    const int height = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, dialog);
    return wxRect(client.x - width, client.y - height, width, height);
#else
    wxUnusedVar(dialog);
    return wxRect();
#endif
}

// Where `child` is in its parent's client area. GTK gives the pages of a
// notebook their place in the notebook's parent, not in the notebook: there
// the place on the screen tells.
wxRect InParent(wxWindow* child) {
    wxWindow* parent = child->GetParent();
    if (!dynamic_cast<wxBookCtrlBase*>(parent)) return child->GetRect();
    return wxRect(child->GetScreenPosition() - parent->ClientToScreen(wxPoint(0, 0)), child->GetSize());
}

// The shown sibling of `child` that `child` overlaps, or nullptr. A control
// wholly inside a group box that is its sibling is in the box, not over it.
wxWindow* OverlappedSibling(wxWindow* child, const std::vector<wxWindow*>& siblings) {
    const wxRect rect = InParent(child);
    for (wxWindow* other : siblings) {
        const wxRect place = InParent(other);
        if (other == child || !rect.Intersects(place)) continue;
        if (dynamic_cast<wxStaticBox*>(other) && place.Contains(rect)) continue;
        if (dynamic_cast<wxStaticBox*>(child) && rect.Contains(place)) continue;
        return other;
    }
    return nullptr;
}

// `grip`: the size grip's corner in `parent`, which no child may reach into.
int ReportChildren(wxWindow* parent, const wxRect& grip, int depth, std::FILE* out) {
    int faults = 0;
    const wxSize client = parent->GetClientSize();
    std::vector<wxWindow*> shown;
    // Hidden windows (the notebook's other page) are measured when shown.
    for (wxWindow* child : parent->GetChildren())
        if (!child->IsTopLevel() && child->IsShown()) shown.push_back(child);
    for (wxWindow* child : shown) {
        const wxRect rect = InParent(child);
        const wxSize best = child->GetBestSize();
        const bool smaller = rect.width < best.x || rect.height < best.y;
        const bool outside = !wxRect(wxPoint(0, 0), client).Contains(rect);
        wxWindow* overlapped = OverlappedSibling(child, shown);
        const bool underGrip = !grip.IsEmpty() && rect.Intersects(grip);
        wxString line = wxString::Format("%s%-48s size %4dx%-4d best %4dx%-4d at %4d,%-4d in %4dx%-4d %s\n",
                                         wxString(' ', 2 * depth), Describe(child), rect.width, rect.height,
                                         best.x, best.y, rect.x, rect.y, client.x, client.y,
                                         smaller      ? wxString("SMALLER")
                                         : outside    ? wxString("OUTSIDE")
                                         : overlapped ? "OVERLAPS " + Describe(overlapped)
                                         : underGrip  ? wxString("UNDER THE SIZE GRIP")
                                                      : wxString("ok"));
        std::fputs(static_cast<const char*>(line.utf8_str()), out);
        if (smaller || outside || overlapped || underGrip) ++faults;
        // A date picker is measured whole: GTK's is the toolkit's generic
        // one, whose parts (a combo box and its text) are sized by the
        // picker to the date format, not to their own best sizes.
        if (!dynamic_cast<wxDatePickerCtrlBase*>(child))
            faults += ReportChildren(child, wxRect(), depth + 1, out);
    }
    return faults;
}

}  // namespace

int ReportLayout(wxTopLevelWindow* dialog, std::FILE* out) {
    const wxSize dpi = dialog->GetDPI();
    const wxString head = wxString::Format("%s at %d DPI: size %dx%d, client %dx%d\n", Describe(dialog),
                                           dpi.y, dialog->GetSize().x, dialog->GetSize().y,
                                           dialog->GetClientSize().x, dialog->GetClientSize().y);
    std::fputs(static_cast<const char*>(head.utf8_str()), out);
    const int faults = ReportChildren(dialog, SizeGripRect(dialog), 1, out);
    std::fprintf(out, "%d faulty\n", faults);
    return faults;
}
