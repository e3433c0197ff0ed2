// Test build: drevlin's main window and its progress dialog as the program
// makes them, their layout listed to the file named by the first argument.
// Exit status 0 when every control has at least its best size and lies
// inside its parent, 1 otherwise, 2 when the report cannot be written. A
// second argument keeps both windows on the screen, one above the other, for
// that many seconds after the report is written (for screenshots).

#include "layout_report.h"
#include "ui/main_window.h"
#include "ui/update_progress_dlg.h"

#include <wx/app.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdio>

namespace {

void HoldForPicture(wxWindow* mainWindow, wxWindow* progress, const wxString& seconds) {
    long hold = 0;
    if (!seconds.ToLong(&hold)) return;
    mainWindow->Move(10, 10);
    progress->Move(10, mainWindow->GetRect().GetBottom() + 10);
    wxStopWatch watch;
    while (watch.Time() < hold * 1000) {
        wxYield();
        wxMilliSleep(50);
    }
}

}  // namespace

class DrevlinLayoutCheck : public wxApp {
public:
    // The argument is the report's file: none for the toolkit's parser.
    bool OnInit() override { return true; }
    int OnRun() override {
        if (argc < 2) return 2;
        std::FILE* out = std::fopen(argv[1].utf8_str(), "w");
        if (!out) return 2;
        auto* mainWindow =
            new MainWindow(nullptr, ID_MAINWINDOW, _("MainWindow"), wxDefaultPosition,
                           wxWindow::FromDIP(wxSize(400, 300), nullptr), SYMBOL_MAINWINDOW_STYLE);
        mainWindow->Show();
        wxYield();
        int faults = ReportLayout(mainWindow, out);
        auto* progress =
            new UpdateProgressDlg(nullptr, ID_UPDATEPROGRESSDLG, _("Update Zorbix/Quenta program"),
                                  wxDefaultPosition, wxWindow::FromDIP(wxSize(400, 300), nullptr),
                                  wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
        progress->Show();
        wxYield();
        faults += ReportLayout(progress, out);
        std::fclose(out);
        if (argc >= 3) HoldForPicture(mainWindow, progress, argv[2]);
        progress->Destroy();
        mainWindow->Destroy();
        return faults == 0 ? 0 : 1;
    }
};

wxIMPLEMENT_APP(DrevlinLayoutCheck);
