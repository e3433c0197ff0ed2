// The configuration tool as a program: its application object, which sets up
// the user's language, runs the settings dialog once and ends the program,
// and the program entry. On Windows the toolkit's application macro provides
// the GUI entry point (WinMain), which hands its four arguments to wxEntry;
// elsewhere it provides main().

#include "general_settings_window.h"
#include "gui/font_loading.h"
#include "plintar_startup.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>

class PlintarApp : public wxApp {
    wxDECLARE_CLASS(PlintarApp);
    wxDECLARE_EVENT_TABLE();

public:
    // Always false: the toolkit then ends the program without a main loop.
    bool OnInit() override;
    int OnExit() override;
};

wxDECLARE_APP(PlintarApp);

namespace {
// The process-wide locale: constructed before the application starts and
// alive for the whole run (the dialog's texts are looked up through it).
wxLocale programLocale;
}  // namespace

wxIMPLEMENT_CLASS(PlintarApp, wxApp);

bool PlintarApp::OnInit() {
    PlintarState& state = ProcessState();
    RegisterImageHandlers();
    state.systemLanguage = DetectSystemLanguage();
    if (!SetUpLanguage(programLocale, state.systemLanguage)) {
        // Shown now, in the error box, before the program ends windowless.
        wxLog::FlushActive();
        return false;
    }
    // Runs beside the building of the dialog; only now, as the locale is
    // set (setlocale must not run beside the font configuration's reading).
    StartFontLoading();

    GeneralSettingsWindow* window = CreateSettingsWindow(state);
    // Whatever ended the dialog (Save, Cancel, the close box) has already
    // taken effect: its result is not needed.
    window->ShowModal();
    window->Destroy();
    return false;
}

int PlintarApp::OnExit() {
    return wxApp::OnExit();
}

wxIMPLEMENT_APP(PlintarApp);

wxBEGIN_EVENT_TABLE(PlintarApp, wxApp)
wxEND_EVENT_TABLE()
