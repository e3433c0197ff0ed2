// The configuration tool's run: its state and the start-up's
// steps (plintar_startup.h).

#include "plintar_startup.h"

#include "catalogue_folders.h"
#include "general_settings_window.h"

#include "platform/system_locale.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>

// ---- The state of the run.

PlintarState& ProcessState() {
    static PlintarState state;
    return state;
}

// ---- The start-up's steps.

namespace {
const char* const LOCALE_ERROR = "Locale not supported by the system!";
}

void RegisterImageHandlers() {
    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);
}

int DetectSystemLanguage() {
    return wxLocale::GetSystemLanguage();
}

wxString InstalledCatalogueFolder() {
    wxFileName folder = wxFileName::DirName(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() +
                                            wxFILE_SEP_PATH + PLINTAR_CATALOGUES_FROM_PROGRAM);
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return folder.GetPath();
}

bool SetUpLanguage(wxLocale& locale, int language, const wxString& installedCatalogues) {
    try {
        // The toolkit asserts on an unknown language instead of failing, and
        // a known one whose locale is not installed only fails after adding
        // its own warning: both are refused here before Init is called.
        if (language == wxLANGUAGE_UNKNOWN || language == wxLANGUAGE_DEFAULT ||
            !wxLocale::IsAvailable(language) || !locale.Init(language, 0)) {
            // The C locale asks for no language: the texts are English as
            // written, also where no English locale is installed (minimal
            // systems and containers have none).
            if (SystemLocaleIsC()) return true;
            wxLogError(LOCALE_ERROR);
            return false;
        }
        // The working folder's catalogues first, then those installed with
        // the program, for a user who starts it from the menu; no other
        // folder (the translations object is the locale's, made by Init).
        // The working folder may be shared: its catalogues count only where
        // no other user may change them.
        if (wxTranslations* translations = wxTranslations::Get())
            translations->SetLoader(new CatalogueFolders(
                {CatalogueFolder{"./lng/", true}, CatalogueFolder{installedCatalogues, false}}));
        // No catalogue for the language is no error: the texts stay English.
        locale.AddCatalog("vkr", static_cast<wxLanguage>(language), "utf-8");
    } catch (...) {
        // Start-up goes on after an exception; texts may stay untranslated.
        wxLogError(LOCALE_ERROR);
    }
    return true;
}

GeneralSettingsWindow* CreateSettingsWindow(PlintarState& state) {
    return new GeneralSettingsWindow(nullptr, ID_GENERALSETTINGSWINDOW, _("Vaskor Configuration Utility"),
                                     wxDefaultPosition, wxWindow::FromDIP(wxSize(350, 350), nullptr),
                                     wxDEFAULT_DIALOG_STYLE, state);
}
