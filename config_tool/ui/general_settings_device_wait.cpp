// The start-up's wait for a connected device, run by the settings dialog's
// constructor before the dialog is shown.

#include "general_settings_window.h"

#include "platform/device_discovery.h"

#include <wx/msgdlg.h>

void GeneralSettingsWindow::WaitForDevice() {
    PlintarState& state = State();
    while (state.deviceDrives.empty()) {
        state.deviceDrives = state.findDeviceDrives();
        if (!state.deviceDrives.empty()) break;
        const int answer = wxMessageBox("Please connect the Zorbix!", "Zorbix not connected!",
                                        wxOK | wxCANCEL | wxICON_HAND);
        if (answer == wxCANCEL) {
            Close();  // not forced: the dialog's Cancel, which saves nothing
            state.exitProcess(0);
            return;  // only when the exit was replaced (tests)
        }
    }
    SetTitle(GetTitle() +
             wxString::Format(" (%s)", JoinDriveNames(state.deviceDrives, DriveNameSeparator())));
}
