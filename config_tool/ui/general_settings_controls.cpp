// The settings dialog's controls (general_settings_controls.h).

#include "general_settings_controls.h"

#include <wx/clipbrd.h>
#include <wx/datectrl.h>
#include <wx/datetime.h>
#include <wx/textctrl.h>
#include <wx/uilocale.h>
#include <wx/window.h>

// ---- The control width.

void WidenToBestWidth(wxWindow* window) {
    const int best = window->GetBestSize().x;
    if (window->GetSize().x < best) window->SetInitialSize(wxSize(best, -1));
}

// ---- The typed length limit.

namespace {

// Characters that would remain after the selection is replaced.
long LengthWithoutSelection(const wxTextCtrl* control) {
    long from = 0;
    long to = 0;
    control->GetSelection(&from, &to);
    return static_cast<long>(control->GetValue().length()) - (to - from);
}

bool InsertsCharacter(const wxKeyEvent& event) {
    if (event.ControlDown() || event.AltDown()) return false;  // shortcuts
    const wxChar key = event.GetUnicodeKey();
    return key != WXK_NONE && key >= WXK_SPACE && key != WXK_DELETE;
}

wxString ClipboardText() {
    wxString text;
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) return text;
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data)) text = data.GetText();
    return text;
}

}  // namespace

void LimitTypedLength(wxTextCtrl* control, int maxChars) {
    control->Bind(wxEVT_CHAR, [control, maxChars](wxKeyEvent& event) {
        if (InsertsCharacter(event) && LengthWithoutSelection(control) >= maxChars) return;  // refused
        event.Skip();
    });
    control->Bind(wxEVT_TEXT_PASTE, [control, maxChars](wxClipboardTextEvent& event) {
        const long room = maxChars - LengthWithoutSelection(control);
        const wxString pasted = ClipboardText();
        if (static_cast<long>(pasted.length()) <= room) {
            event.Skip();  // fits: the control pastes as usual
            return;
        }
        // Only the part that fits goes in; with no room at all nothing
        // changes (writing an empty text would still delete the selection
        // on some platforms).
        if (room > 0) control->WriteText(pasted.Left(static_cast<std::size_t>(room)));
    });
}

// ---- Typed dates.

// Follows what the toolkit's generic date picker (the one GTK uses) does with
// typed text: it takes the date when the text parses in its format, keeps the
// old one while it does not, and clears such text when it loses the focus.

namespace {

wxString PickerDateFormat(const wxDatePickerCtrl* picker) {
    wxString format = wxUILocale::GetCurrent().GetInfo(wxLOCALE_SHORT_DATE_FMT);
    if (picker->HasFlag(wxDP_SHOWCENTURY)) format.Replace("%y", "%Y");
    wxDateTime probe;
    if (!probe.ParseFormat(wxDateTime::Now().Format(format), format))
        format = picker->HasFlag(wxDP_SHOWCENTURY) ? "%Y-%m-%d" : "%y-%m-%d";
    return format;
}

}  // namespace

bool PickerReadsDate(const wxDatePickerCtrl* picker, const wxString& text) {
    wxDateTime date;
    date.ParseFormat(text, PickerDateFormat(picker));
    return date.IsValid();
}
