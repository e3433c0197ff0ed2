#pragma once
// The configuration tool's run: the values it keeps, what it asks of the
// system, and the steps of its start-up, each on its own so that tests can
// run them with a language and a state of their own. The application object
// that runs these steps is in plintar_main.cpp.

#include "logic/device_config_record.h"
#include "logic/device_drives.h"
#include "logic/download_settings.h"
#include "platform/plintar_system.h"

#include <wx/language.h>
#include <wx/string.h>

class GeneralSettingsWindow;
class wxLocale;

// ---- The state of the run.

// The values the configuration tool keeps for its whole run. One object per
// process (ProcessState()); tests make their own and hand it to the window.
struct PlintarState {
    DownloadSettings settings;
    DeviceDriveList deviceDrives;             // found at start-up, written to by the save
    int systemLanguage = wxLANGUAGE_UNKNOWN;  // wxLanguage detected at start-up; unknown until then
    wxString settingsReadName;                // config.ini, as read
    wxString settingsWritePath;               // <cwd>/config.ini, as written
    PlintarSystem* system = &RealPlintarSystem();
};

PlintarState& ProcessState();

// ---- The start-up's steps.

// The XPM, PNG, JPEG and GIF image handlers, in that order.
void RegisterImageHandlers();

// The user's language as a wxLanguage value; wxLANGUAGE_UNKNOWN when the
// system's locale matches none the toolkit knows (or is not installed).
int DetectSystemLanguage();

// Where the installed program's catalogues are (<folder>/<lang>/LC_MESSAGES/
// vkr.mo): the install layout's locale folder, found from the program's own
// path, so that a package installed under any prefix finds them. On Windows
// <program folder>\lng\ (<lang>\vkr.mo), where the installer puts them.
wxString InstalledCatalogueFolder();

// Initialises `locale` with `language` and loads the "vkr" catalogue from
// "./lng/" or, when that has none for the language, from
// `installedCatalogues`. Returns false, with "Locale not supported by the
// system!" in the error log, when the system cannot use the language; the
// caller must then stop. Under the C (POSIX) locale a language that cannot be
// set up is no failure: the texts stay English as written.
bool SetUpLanguage(wxLocale& locale, int language,
                   const wxString& installedCatalogues = InstalledCatalogueFolder());

// The settings dialog as start-up creates it (id 10060, 350 x 350, default
// dialog style). The construction reads config.ini and waits for a device,
// which may end the process through state.system.
GeneralSettingsWindow* CreateSettingsWindow(PlintarState& state);
