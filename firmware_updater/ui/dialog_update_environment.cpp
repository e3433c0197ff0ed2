#include "dialog_update_environment.h"

#include "platform/pic_connector.h"
#include "update_progress_dlg.h"

#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <cstdio>
#include <memory>

namespace {

wxString& LibraryName() {
    static wxString name;
    return name;
}

// The progress dialog lives exactly as long as this object.
//
// While it is up, every other top-level window stays disabled, from the
// dialog's showing to its end, instead of being disabled and enabled again
// at every progress step as wxSafeYield does: each of those switches restyles
// and repaints the main window, which cost more than the update's own work.
// During the passes what the user sees is the same, since the main window is
// only ever painted inside a step, while disabled; and input can reach it no
// more than before. Not so while an error box of the update is up (a failed
// write, say): the box's own loop repaints the main window, which then shows
// disabled behind it until the progress dialog goes.
// The progress dialog itself stays enabled: GTK draws a disabled gauge
// without its bar, and a close request must reach it to be refused.
class ProgressDialogView : public UpdateProgress {
public:
    ProgressDialogView()
        : m_dialog(nullptr, ID_UPDATEPROGRESSDLG, _("Update Zorbix/Quenta program"), wxDefaultPosition,
                   wxWindow::FromDIP(wxSize(400, 300), nullptr),
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER) {
        m_dialog.Show(true);
        m_otherWindowsDisabled = std::make_unique<wxWindowDisabler>(&m_dialog);
    }
    // The other windows come back before the dialog goes.
    ~ProgressDialogView() override { m_otherWindowsDisabled.reset(); }

    void SetGauge(UpdateGauge gauge, int value) override {
        m_changedGauge = GaugeOf(gauge);
        m_changedGauge->SetValue(value);
    }
    // Only the gauge that was set looks different; the rest of the dialog is
    // repainted by the toolkit whenever it is uncovered.
    void RefreshWindow() override {
        if (m_changedGauge) m_changedGauge->Refresh();
    }
    // Handles the pending events: the gauge is painted, a close request is
    // refused by the dialog.
    void Yield() override { wxYield(); }

private:
    wxGauge* GaugeOf(UpdateGauge gauge) {
        switch (gauge) {
            case UpdateGauge::Erase:
                return m_dialog.m_eraseGauge;
            case UpdateGauge::Program:
                return m_dialog.m_programGauge;
            case UpdateGauge::Verify:
                return m_dialog.m_verifyGauge;
        }
        return m_dialog.m_verifyGauge;
    }

    UpdateProgressDlg m_dialog;
    std::unique_ptr<wxWindowDisabler> m_otherWindowsDisabled;
    wxGauge* m_changedGauge = nullptr;
};

}  // namespace

std::unique_ptr<MpusbLink> DialogUpdateEnvironment::MakeConnector() {
    if (LibraryName().empty()) return std::make_unique<PICConnector>(*this);
    return std::make_unique<PICConnector>(*this, LibraryName());
}

std::unique_ptr<UpdateProgress> DialogUpdateEnvironment::ShowProgress() {
    return std::make_unique<ProgressDialogView>();
}

void DialogUpdateEnvironment::ShowInformation(const wxString& message, const wxString& caption) {
    wxMessageBox(message, caption, wxOK | wxCENTRE);
}

void DialogUpdateEnvironment::ShowError(const wxString& message, const wxString& caption) {
    wxMessageBox(message, caption, wxICON_ERROR);
}

bool DialogUpdateEnvironment::AskYesNo(const wxString& question, const wxString& caption) {
    return wxMessageBox(question, caption, wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION) == wxYES;
}

void DialogUpdateEnvironment::TraceTransferError(const wxString& line) {
    std::printf("%s\n", static_cast<const char*>(line.utf8_str()));
    std::fflush(stdout);
}

UpdateData& ProcessUpdateData() {
    static UpdateData data;
    return data;
}

void SetMpusbLibraryName(const wxString& name) {
    LibraryName() = name;
}
