// Follows what the toolkit's generic date picker (the one GTK uses) does with
// typed text: it takes the date when the text parses in its format, keeps the
// old one while it does not, and clears such text when it loses the focus.

#include "typed_dates.h"

#include "general_settings_window.h"

#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/datetime.h>
#include <wx/uilocale.h>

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

void GeneralSettingsWindow::OnDateText(wxCommandEvent& event) {
    wxDatePickerCtrl* picker = event.GetId() == ID_FROM_DATE ? m_fromDate : m_toDate;
    wxString& unreadable = event.GetId() == ID_FROM_DATE ? m_fromDateUnreadable : m_toDateUnreadable;
    const wxString text = event.GetString();
    const bool blank = wxString(text).Strip(wxString::both).empty();
    unreadable = blank || PickerReadsDate(picker, text) ? wxString() : text;
    event.Skip();
}

void GeneralSettingsWindow::OnDateChanged(wxDateEvent& event) {
    // A date taken from the calendar replaces whatever was typed before.
    (event.GetId() == ID_FROM_DATE ? m_fromDateUnreadable : m_toDateUnreadable).clear();
    event.Skip();
}
