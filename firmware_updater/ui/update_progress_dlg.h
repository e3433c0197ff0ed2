#pragma once
// The window that shows how far an update has got: three boxed gauges,
// "Erase", "Program" and "Verify". The update sets its gauges and closes it.
// A close request while it is shown (its close box) is refused: the toolkit
// would only hide it while the update goes on, and a user who takes that for
// a cancel may pull the device out in the middle of a write.

#include "logic/ports/update_environment.h"

#include <wx/dialog.h>

class wxGauge;

// Window identifiers.
enum {
    ID_UPDATEPROGRESSDLG = 10108,
    ID_ERASE_GAUGE = 10109,
    ID_PROGRAM_GAUGE = 10111,
    ID_VERIFY_GAUGE = 10112,
};

// The close box lets the user dismiss the window at any time; by default wxDialog then hides it
// without destroying it, so the gauge pointers stay valid.
#define SYMBOL_UPDATEPROGRESSDLG_STYLE (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)
#define SYMBOL_UPDATEPROGRESSDLG_TITLE _("Update Zorbix/Quenta program")
#define SYMBOL_UPDATEPROGRESSDLG_IDNAME ID_UPDATEPROGRESSDLG
// Only a starting size, as Create fits the window to its controls.
#define SYMBOL_UPDATEPROGRESSDLG_SIZE wxSize(400, 300)
#define SYMBOL_UPDATEPROGRESSDLG_POSITION wxDefaultPosition

class UpdateProgressDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(UpdateProgressDlg);
    wxDECLARE_EVENT_TABLE();

public:
    UpdateProgressDlg();
    UpdateProgressDlg(wxWindow* parent, wxWindowID id = SYMBOL_UPDATEPROGRESSDLG_IDNAME,
                      const wxString& caption = SYMBOL_UPDATEPROGRESSDLG_TITLE,
                      const wxPoint& pos = SYMBOL_UPDATEPROGRESSDLG_POSITION,
                      const wxSize& size = SYMBOL_UPDATEPROGRESSDLG_SIZE,
                      long style = SYMBOL_UPDATEPROGRESSDLG_STYLE);
    ~UpdateProgressDlg() override;

    bool Create(wxWindow* parent, wxWindowID id = SYMBOL_UPDATEPROGRESSDLG_IDNAME,
                const wxString& caption = SYMBOL_UPDATEPROGRESSDLG_TITLE,
                const wxPoint& pos = SYMBOL_UPDATEPROGRESSDLG_POSITION,
                const wxSize& size = SYMBOL_UPDATEPROGRESSDLG_SIZE,
                long style = SYMBOL_UPDATEPROGRESSDLG_STYLE);
    void Init();
    void CreateControls();

    wxGauge* m_eraseGauge;
    wxGauge* m_programGauge;
    wxGauge* m_verifyGauge;

private:
    void OnCloseWindow(wxCloseEvent& event);
    wxGauge* AddGaugeBox(wxSizer* mainSizer, const wxString& label, wxWindowID gaugeId);
};
