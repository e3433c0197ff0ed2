#pragma once
// The main window's file picker. Text typed into its field becomes its path
// only when it names an existing file; otherwise the path stays what it was.
// (wxWidgets 3.2 takes any typed text as the path despite
// wxFLP_FILE_MUST_EXIST, so a half-typed name would reach "Program...".)
//
// A field the user has emptied stays empty. The toolkit's picker puts its
// path back into an empty field when the field loses focus, which is when the
// user clicks "Program...": the update would then run the earlier file while
// the user had taken it away.

#include <wx/event.h>
#include <wx/filepicker.h>

class ExistingFilePickerCtrl : public wxFilePickerCtrl {
public:
    ExistingFilePickerCtrl(wxWindow* parent, wxWindowID id, const wxString& path, const wxString& message,
                           const wxString& wildcard, const wxPoint& pos, const wxSize& size, long style,
                           const wxValidator& validator, const wxString& name);
    ~ExistingFilePickerCtrl() override;

    void UpdatePickerFromTextCtrl() override;
    void UpdateTextCtrlFromPicker() override;

private:
    // Sees the field's focus loss before the picker's own handler does,
    // whatever order the handlers were bound in: it is pushed onto the field.
    class FieldFocusWatch : public wxEvtHandler {
    public:
        explicit FieldFocusWatch(ExistingFilePickerCtrl& picker);

    private:
        void OnKillFocus(wxFocusEvent& event);
        void OnSetFocus(wxFocusEvent& event);
        ExistingFilePickerCtrl& m_picker;
    };

    FieldFocusWatch m_fieldFocusWatch;
    // The field lost focus empty while the picker held this path: the refill
    // that follows is skipped. A path chosen in the browse dialog still shows.
    bool m_fieldLeftEmpty = false;
    wxString m_pathWhenLeftEmpty;
};
