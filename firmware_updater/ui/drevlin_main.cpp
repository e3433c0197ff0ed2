// drevlin, the firmware updater, as a program: its application object, which
// shows the main window and ends the program when it closes, and the program
// entry, which the toolkit's application macro provides (WinMain on Windows,
// main() elsewhere).

#include "gui/font_loading.h"
#include "main_window.h"

#include <wx/app.h>
#include <wx/image.h>

class DrevlinApp : public wxApp {
    wxDECLARE_CLASS(DrevlinApp);
    wxDECLARE_EVENT_TABLE();

public:
    // Runs the main window modally, then returns false: the toolkit ends the
    // program without a main loop (exit status -1).
    bool OnInit() override;
};

wxIMPLEMENT_CLASS(DrevlinApp, wxApp);

wxBEGIN_EVENT_TABLE(DrevlinApp, wxApp)
wxEND_EVENT_TABLE()

bool DrevlinApp::OnInit() {
    // Runs beside the building of the main window.
    StartFontLoading();
    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);

    auto* mainWindow =
        new MainWindow(nullptr, ID_MAINWINDOW, _("MainWindow"), wxDefaultPosition,
                       wxWindow::FromDIP(wxSize(400, 300), nullptr),
                       wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    mainWindow->ShowModal();
    mainWindow->Destroy();
    return false;
}

wxIMPLEMENT_APP(DrevlinApp);
