/*
 * Puts an existence check in front of the base picker's transfer of typed text to its path.
 */
#include "existing_file_picker.h"

#include <wx/filename.h>

ExistingFilePickerCtrl::ExistingFilePickerCtrl(wxWindow* parent, wxWindowID id, const wxString& path,
                                               const wxString& message, const wxString& wildcard,
                                               const wxPoint& pos, const wxSize& size, long style,
                                               const wxValidator& validator, const wxString& name)
    : wxFilePickerCtrl(parent, id, path, message, wildcard, pos, size, style, validator, name) {}

void ExistingFilePickerCtrl::UpdatePickerFromTextCtrl() {
    // An empty field or a folder's name fails this test too, so clearing the text leaves the
    // earlier path in place.
    if (!wxFileName::FileExists(GetTextCtrlValue())) return;
    wxFilePickerCtrl::UpdatePickerFromTextCtrl();
}
