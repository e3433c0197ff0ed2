// The start-up's wait for a connected device, run by the settings dialog's
// constructor before the dialog is shown.

#include "general_settings_window.h"

#include "platform/drive_scan.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

namespace {

// The box's own text, and below it, where the scan found a device's disk
// that is attached but not mounted (Linux: automounting off, or plintar
// started before the desktop mounted it), what to do. Windows gives every
// connected stick a drive letter: there the scan never finds one.
wxString DeviceQuestion(const DriveCandidateList& candidates) {
    wxString message = "Please connect the Zorbix!";
    if (const DriveCandidate* disk = FirstUnmountedDevice(candidates))
        message += "\n" + wxString::Format(_("A Zorbix is attached (%s) but not mounted: open it in the file "
                                             "manager, then press OK."),
                                           wxString::FromUTF8(disk->name));
    return message;
}

}  // namespace

void GeneralSettingsWindow::WaitForDevice() {
    PlintarState& state = State();
    while (state.deviceDrives.empty()) {
        const DriveScan scan = state.scanDrives();
        state.deviceDrives = scan.drives;
        if (!state.deviceDrives.empty()) break;
        const int answer = wxMessageBox(DeviceQuestion(scan.candidates), "Zorbix not connected!",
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
