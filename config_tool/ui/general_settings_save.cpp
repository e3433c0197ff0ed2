// The Save button: the controls become the settings, config.ini is
// rewritten, and every device drive found at start-up gets its config.cfg.

#include "general_settings_window.h"

#include "logic/device_config_record.h"
#include "logic/save_decision.h"
#include "platform/device_config_file.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

namespace {

std::optional<CalendarDate> DateOf(const wxDatePickerCtrl* picker) {
    const wxDateTime value = picker->GetValue();
    if (!value.IsValid()) return std::nullopt;
    // The picker holds local midnight of the day shown: take that day.
    return CalendarDate{value.GetYear(), static_cast<int>(value.GetMonth()) + 1, value.GetDay()};
}

SaveControlValues ReadControls(const GeneralSettingsWindow& window) {
    SaveControlValues values;
    for (const SwitchKey& key : SWITCH_KEYS) values.*key.member = window.SwitchCheck(key.member)->GetValue();

    if (window.m_fromLastRadio->GetValue())
        values.checkedMode = FromLastDownload;
    else if (window.m_periodRadio->GetValue())
        values.checkedMode = DownloadPeriod;
    else if (window.m_daysRadio->GetValue())
        values.checkedMode = NumberOfDays;
    else if (window.m_allActivitiesRadio->GetValue())
        values.checkedMode = AllActivities;

    values.from = DateOf(window.m_fromDate);
    values.to = DateOf(window.m_toDate);
    values.fromUnreadable = window.m_fromDateUnreadable;
    values.toUnreadable = window.m_toDateUnreadable;
    values.days = window.m_daysSpin->GetValue();
    values.extensionIndex = window.m_extensionChoice->GetSelection();
    values.cardTemplate = window.m_cardNameText->GetValue();
    values.vehicleTemplate = window.m_vehicleNameText->GetValue();
    return values;
}

void ConfirmDeviceUpdated() {
    wxMessageBox(wxString::Format("%s\n%s\n%s", _("Zorbix updated succesfully!"),
                                  _("Please remove then reinsert the Zorbix!"), _("Press OK when done.")),
                 _("Vaskor Config TOOL"), wxOK | wxICON_EXCLAMATION);
}

}  // namespace

void GeneralSettingsWindow::OnSave(wxCommandEvent& event) {
    PlintarState& state = State();
    // A refused save leaves the click unskipped, so the dialog stays open,
    // and nothing reaches config.ini or the device.
    const SaveDecision decision = DecideSave(state.settings, ReadControls(*this));
    if (decision.Refused()) {
        wxMessageBox(decision.refusal, wxMessageBoxCaptionStr, wxOK | wxCENTRE);
        return;
    }
    state.settings = decision.settings;

    const wxString settingsPath =
        state.settingsWritePath.empty() ? SettingsFileWritePath() : state.settingsWritePath;
    if (!WriteSettingsFile(state.settings, settingsPath)) {
        // Shown now rather than at the next idle time, before the device
        // confirmations; the device files are still written.
        wxLog::FlushActive();
    }

    for (const DeviceDrive& drive : state.deviceDrives) {
        // Each record carries its own clock reading.
        const LocalClock clock = state.system->ReadClock();
        const DeviceConfigRecord record = BuildDeviceConfigRecord(decision.inputs, clock);
        if (WriteDeviceConfigFile(drive, record)) {
            ConfirmDeviceUpdated();
        } else {
            // The failure (or a drive that is gone since start-up) is in the
            // error log; show it before the next drive.
            wxLog::FlushActive();
        }
    }

    event.Skip();  // the dialog's OK handling closes it with wxID_OK
}
