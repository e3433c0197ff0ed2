// Test build: drevlin's main window and its progress dialog as the program
// makes them, their layout listed to the file named by the first argument.
// Exit status 0 when every control has at least its best size and lies
// inside its parent, 1 otherwise, 2 when the report cannot be written. A
// second argument keeps both windows on the screen, one above the other, for
// that many seconds after the report is written (for screenshots).
//
// Everything runs inside the toolkit's main loop, as in the program: native
// controls paint themselves in answer to the loop's messages, and a picture
// taken while a window waits in a loop of its own shows them unpainted.

#include "layout_report.h"
#include "ui/main_window.h"
#include "ui/update_progress_dlg.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <cstdio>

class DrevlinLayoutCheck : public wxApp {
public:
    // The arguments are the report's file and the seconds to hold: none for
    // the toolkit's parser.
    bool OnInit() override {
        if (argc < 2) return false;
        m_mainWindow = new MainWindow(nullptr, ID_MAINWINDOW, _("MainWindow"), wxDefaultPosition,
                                      wxWindow::FromDIP(wxSize(400, 300), nullptr), SYMBOL_MAINWINDOW_STYLE);
        m_mainWindow->Show();
        m_progress = new UpdateProgressDlg(nullptr, ID_UPDATEPROGRESSDLG, _("Update Zorbix/Quenta program"),
                                           wxDefaultPosition, wxWindow::FromDIP(wxSize(400, 300), nullptr),
                                           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
        m_mainWindow->Move(10, 10);
        m_progress->Move(10, m_mainWindow->GetRect().GetBottom() + 10);
        m_progress->Show();
        // The report once the loop has laid out and shown both windows.
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
        m_timer.StartOnce(500);
        return true;
    }

    int OnRun() override {
        // Without a report file OnInit has already failed and this is not reached.
        wxApp::OnRun();
        return m_status;
    }

private:
    void Step() {
        if (!m_reported) {
            m_reported = true;
            m_status = WriteReport();
            long hold = 0;
            if (argc >= 3 && argv[2].ToLong(&hold) && hold > 0) {
                m_timer.StartOnce(static_cast<int>(hold * 1000));
                return;
            }
        }
        m_progress->Destroy();
        m_mainWindow->Destroy();
        ExitMainLoop();
    }

    int WriteReport() {
        std::FILE* out = std::fopen(argv[1].utf8_str(), "w");
        if (!out) return 2;
        int faults = ReportLayout(m_mainWindow, out);
        faults += ReportLayout(m_progress, out);
        std::fclose(out);
        return faults == 0 ? 0 : 1;
    }

    MainWindow* m_mainWindow = nullptr;
    UpdateProgressDlg* m_progress = nullptr;
    wxTimer m_timer;
    bool m_reported = false;
    int m_status = 2;
};

wxIMPLEMENT_APP(DrevlinLayoutCheck);
