#pragma once
// The main window's file picker. Text typed into its field becomes its path
// only when it names an existing file; otherwise the path stays what it was.
// (wxWidgets 3.2 takes any typed text as the path despite
// wxFLP_FILE_MUST_EXIST, so a half-typed name would reach "Program...".)

#include <wx/filepicker.h>

class ExistingFilePickerCtrl : public wxFilePickerCtrl {
public:
    ExistingFilePickerCtrl(wxWindow* parent, wxWindowID id, const wxString& path, const wxString& message,
                           const wxString& wildcard, const wxPoint& pos, const wxSize& size, long style,
                           const wxValidator& validator, const wxString& name);

    void UpdatePickerFromTextCtrl() override;
};
