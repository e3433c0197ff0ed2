#include "layout_report.h"

#include <wx/control.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace {

wxString Describe(wxWindow* window) {
    wxString text = window->GetClassInfo()->GetClassName();
    text += wxString::Format(" %d", window->GetId());
    const wxString label = window->GetLabel().BeforeFirst('\n');
    if (!label.empty()) text += " \"" + label + "\"";
    return text;
}

// The bottom right corner of a resizable dialog's client area, where Windows
// draws the size grip (a scroll bar's size box); empty for a fixed one.
wxRect SizeGripRect(wxTopLevelWindow* dialog) {
    if (!dialog->HasFlag(wxRESIZE_BORDER)) return wxRect();
    const wxSize client = dialog->GetClientSize();
    const int width = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, dialog);
    const int height = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, dialog);
    return wxRect(client.x - width, client.y - height, width, height);
}

// `grip`: the size grip's corner in `parent`, which no child may reach into.
int ReportChildren(wxWindow* parent, const wxRect& grip, int depth, std::FILE* out) {
    int faults = 0;
    const wxSize client = parent->GetClientSize();
    for (wxWindow* child : parent->GetChildren()) {
        // Hidden windows (the notebook's other page) are measured when shown.
        if (child->IsTopLevel() || !child->IsShown()) continue;
        const wxRect rect = child->GetRect();
        const wxSize best = child->GetBestSize();
        const bool smaller = rect.width < best.x || rect.height < best.y;
        const bool outside =
            rect.x < 0 || rect.y < 0 || rect.GetRight() >= client.x || rect.GetBottom() >= client.y;
        const bool underGrip = !grip.IsEmpty() && rect.Intersects(grip);
        wxString line = wxString::Format("%s%-48s size %4dx%-4d best %4dx%-4d at %4d,%-4d in %4dx%-4d %s\n",
                                         wxString(' ', 2 * depth), Describe(child), rect.width, rect.height,
                                         best.x, best.y, rect.x, rect.y, client.x, client.y,
                                         smaller     ? "SMALLER"
                                         : outside   ? "OUTSIDE"
                                         : underGrip ? "UNDER THE SIZE GRIP"
                                                     : "ok");
        std::fputs(static_cast<const char*>(line.utf8_str()), out);
        if (smaller || outside || underGrip) ++faults;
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
