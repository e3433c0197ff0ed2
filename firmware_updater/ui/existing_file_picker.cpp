/*
 * Guards both directions in which the toolkit's picker keeps its path and text field in step.
 * Typed text reaches the path only through the file check, and the path returns to the field
 * unless the field was just left empty. The focus handler records that state, then skips the event
 * so the toolkit's own handling follows and finds it.
 */
#include "existing_file_picker.h"

#include <wx/filename.h>
#include <wx/textctrl.h>

ExistingFilePickerCtrl::ExistingFilePickerCtrl(wxWindow* parent, wxWindowID id, const wxString& path,
                                               const wxString& message, const wxString& wildcard,
                                               const wxPoint& pos, const wxSize& size, long style,
                                               const wxValidator& validator, const wxString& name)
    : wxFilePickerCtrl(parent, id, path, message, wildcard, pos, size, style, validator, name),
      m_fieldFocusWatch(*this) {
    if (GetTextCtrl()) GetTextCtrl()->PushEventHandler(&m_fieldFocusWatch);
}

ExistingFilePickerCtrl::~ExistingFilePickerCtrl() {
    // The field is a child window, destroyed after this.
    if (GetTextCtrl()) GetTextCtrl()->RemoveEventHandler(&m_fieldFocusWatch);
}

void ExistingFilePickerCtrl::UpdatePickerFromTextCtrl() {
    // An empty field fails this test too, so clearing the text leaves the earlier path in place.
    if (!wxFileName::FileExists(GetTextCtrlValue())) return;
    wxFilePickerCtrl::UpdatePickerFromTextCtrl();
}

void ExistingFilePickerCtrl::UpdateTextCtrlFromPicker() {
    // With path a.hex and the field cleared, focus loss stores a.hex and the refill is skipped;
    // once b.hex is chosen, the paths differ and the field shows it.
    const bool keepEmpty = m_fieldLeftEmpty && GetPath() == m_pathWhenLeftEmpty;
    m_fieldLeftEmpty = false;
    if (keepEmpty && GetTextCtrlValue().empty()) return;
    wxFilePickerCtrl::UpdateTextCtrlFromPicker();
}

ExistingFilePickerCtrl::FieldFocusWatch::FieldFocusWatch(ExistingFilePickerCtrl& picker) : m_picker(picker) {
    Bind(wxEVT_KILL_FOCUS, &FieldFocusWatch::OnKillFocus, this);
    Bind(wxEVT_SET_FOCUS, &FieldFocusWatch::OnSetFocus, this);
}

void ExistingFilePickerCtrl::FieldFocusWatch::OnKillFocus(wxFocusEvent& event) {
    m_picker.m_fieldLeftEmpty = m_picker.GetTextCtrlValue().empty();
    m_picker.m_pathWhenLeftEmpty = m_picker.GetPath();
    event.Skip();  // on to the field and the picker
}

void ExistingFilePickerCtrl::FieldFocusWatch::OnSetFocus(wxFocusEvent& event) {
    m_picker.m_fieldLeftEmpty = false;
    event.Skip();
}
