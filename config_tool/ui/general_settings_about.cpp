// The "About" button: the toolkit's full About dialog with the tool's texts.

#include "general_settings_window.h"

#include "about_texts.h"

#include <wx/aboutdlg.h>
#include <wx/generic/aboutdlgg.h>

namespace {
// Five lines, each ended by a line break.
wxString LicenceText() {
    return wxString(about_texts::LICENCE_FIRST_LINE) + "\n" + "\n" + "\n" + " \n" + " " +
           about_texts::SUPPORT_ADDRESS + ".\n";
}
}  // namespace

void GeneralSettingsWindow::OnAboutClicked(wxCommandEvent& event) {
    wxAboutDialogInfo info;
    info.AddDeveloper(about_texts::AUTHOR);
    info.SetCopyright(about_texts::COPYRIGHT);
    info.SetDescription(about_texts::DESCRIPTION);
    info.SetName(about_texts::NAME);
    info.SetLicence(LicenceText());
    // The toolkit's full About dialog, run modally on every platform: on GTK
    // both wxAboutBox (native) and wxGenericAboutBox show it modeless.
    wxGenericAboutDialog box(info, nullptr);
    box.ShowModal();
    event.Skip();
}
