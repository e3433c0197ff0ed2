#include "typed_length_limit.h"

#include <wx/clipbrd.h>
#include <wx/textctrl.h>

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
