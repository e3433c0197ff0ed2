#include "dialog_update_environment.h"

#include "platform/pic_connector.h"
#include "update_progress_dlg.h"

#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace {

wxString& LibraryName() {
    static wxString name;
    return name;
}

// The progress dialog lives exactly as long as this object.
class ProgressDialogView : public UpdateProgress {
public:
    ProgressDialogView()
        : m_dialog(nullptr, ID_UPDATEPROGRESSDLG, _("Update Zorbix/Quenta program"), wxDefaultPosition,
                   wxSize(400, 300), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER) {
        m_dialog.Show(true);
    }

    void SetGauge(UpdateGauge gauge, int value) override { GaugeOf(gauge)->SetValue(value); }
    void RefreshWindow() override { m_dialog.Refresh(); }
    // Every other top-level window is disabled while pending events are
    // handled. The progress dialog itself stays enabled: GTK draws a disabled
    // gauge without its bar, so the gauges would never show any progress.
    void Yield() override { wxSafeYield(&m_dialog, false); }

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
};

}  // namespace

std::unique_ptr<MpusbLink> DialogUpdateEnvironment::MakeConnector() {
    if (LibraryName().empty()) return std::make_unique<PICConnector>(m_connectorMessages);
    return std::make_unique<PICConnector>(m_connectorMessages, LibraryName());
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

UpdateData& ProcessUpdateData() {
    static UpdateData data;
    return data;
}

void SetMpusbLibraryName(const wxString& name) {
    LibraryName() = name;
}
