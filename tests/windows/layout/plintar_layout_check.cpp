// Test build: plintar's settings window as start-up makes it, in the
// system's language with the catalogue start-up finds for it, with one
// device drive (E:) found, its layout listed to the file named by the first
// argument (after a line naming the language). Exit status 0 when every
// control has at least its best size and lies inside its parent, 1
// otherwise, 2 when the report cannot be written or the language not set up.

#include "layout_report.h"
#include "ui/general_settings_window.h"
#include "ui/plintar_startup.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/notebook.h>

#include <cstdio>

// The real system, but for a drive scan that finds one device drive, E:.
class OneDriveSystem : public PlintarSystem {
public:
    DriveScan ScanDrives() override { return DriveScan{DeviceDriveList{DeviceDrive{"E", "E:\\", ""}}, {}}; }
    void ExitProcess(int status) override { RealPlintarSystem().ExitProcess(status); }
    LocalClock ReadClock() override { return RealPlintarSystem().ReadClock(); }
};

class PlintarLayoutCheck : public wxApp {
public:
    // The argument is the report's file: none for the toolkit's parser.
    bool OnInit() override { return true; }
    int OnRun() override {
        if (argc < 2) return 2;
        std::FILE* out = std::fopen(argv[1].utf8_str(), "w");
        if (!out) return 2;
        // Alive as long as the window.
        static wxLocale locale;
        const int language = DetectSystemLanguage();
        bool languageSetUp = false;
        {
            wxLogNull quiet;  // a failure is told in the report, not in a box
            languageSetUp = SetUpLanguage(locale, language, InstalledCatalogueFolder());
        }
        std::fprintf(out, "language %s\n",
                     static_cast<const char*>(wxLocale::GetLanguageCanonicalName(language).utf8_str()));
        if (!languageSetUp) {
            std::fclose(out);
            return 2;
        }
        // Alive as long as the window, which is deleted after OnRun.
        static OneDriveSystem system;
        static PlintarState state;
        state.system = &system;
        GeneralSettingsWindow* window = CreateSettingsWindow(state);
        window->Show();
        wxYield();
        int faults = ReportLayout(window, out);
        // The second page, as the user sees it when choosing it.
        if (auto* notebook = wxDynamicCast(window->FindWindow(ID_NOTEBOOK), wxNotebook)) {
            notebook->SetSelection(1);
            wxYield();
            faults += ReportLayout(window, out);
        }
        std::fclose(out);
        window->Destroy();
        return faults == 0 ? 0 : 1;
    }
};

wxIMPLEMENT_APP(PlintarLayoutCheck);
