#include "update_progress_dlg.h"

#include "gui/accessible_name.h"
#include "ui/dialog_creation.h"
#include "ui/size_grip.h"

#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

wxIMPLEMENT_DYNAMIC_CLASS(UpdateProgressDlg, wxDialog);

wxBEGIN_EVENT_TABLE(UpdateProgressDlg, wxDialog)
    EVT_CLOSE(UpdateProgressDlg::OnCloseWindow)
wxEND_EVENT_TABLE()

namespace {
constexpr int GAUGE_WIDTH = 250;
constexpr int GAUGE_START_VALUE = 1;
}  // namespace

UpdateProgressDlg::UpdateProgressDlg() {
    Init();
}

UpdateProgressDlg::UpdateProgressDlg(wxWindow* parent, wxWindowID id, const wxString& caption,
                                     const wxPoint& pos, const wxSize& size, long style) {
    Init();
    Create(parent, id, caption, pos, size, style);
}

UpdateProgressDlg::~UpdateProgressDlg() = default;

bool UpdateProgressDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                               const wxSize& size, long style) {
    return CreateUpdaterDialog(*this, parent, id, caption, pos, size, style, [this]() { CreateControls(); });
}

// Must not run after CreateControls, or the dialog would lose its pointers to live gauges.
void UpdateProgressDlg::Init() {
    m_eraseGauge = nullptr;
    m_programGauge = nullptr;
    m_verifyGauge = nullptr;
}

void UpdateProgressDlg::CreateControls() {
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(mainSizer);
    m_eraseGauge = AddGaugeBox(mainSizer, _("Erase"), ID_ERASE_GAUGE);
    m_programGauge = AddGaugeBox(mainSizer, _("Program"), ID_PROGRAM_GAUGE);
    m_verifyGauge = AddGaugeBox(mainSizer, _("Verify"), ID_VERIFY_GAUGE);
    // The dialog is resizable: below the last box, room for the size grip,
    // which would otherwise cover the right end of the Verify gauge.
    mainSizer->AddSpacer(SizeGripHeight(this));
}

// The dialog goes when the update that owns it ends, not before. (A request
// that cannot be refused, at the end of the session, leaves it to the same
// end: the dialog belongs to the update and is not destroyed here.)
void UpdateProgressDlg::OnCloseWindow(wxCloseEvent& event) {
    if (event.CanVeto()) event.Veto();
}

// The box and the gauge are both children of the dialog, which deletes them with itself; the
// returned pointer must not be deleted.
wxGauge* UpdateProgressDlg::AddGaugeBox(wxSizer* mainSizer, const wxString& label, wxWindowID gaugeId) {
    auto* box = new wxStaticBox(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "groupBox");
    auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
    mainSizer->Add(boxSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // Only the width is scaled: 250 becomes 500 on a display where FromDIP doubles sizes, while -1
    // stays and leaves the height to the toolkit.
    auto* gauge = new wxGauge(this, gaugeId, GAUGE_RANGE, wxDefaultPosition, FromDIP(wxSize(GAUGE_WIDTH, -1)),
                              wxGA_HORIZONTAL | wxGA_SMOOTH, wxDefaultValidator, "gauge");
    gauge->SetValue(GAUGE_START_VALUE);
    SetAccessibleLabel(gauge, box);
    boxSizer->Add(gauge, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    return gauge;
}
