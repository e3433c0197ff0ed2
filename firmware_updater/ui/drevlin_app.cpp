/*
 * Starts font loading, registers the image handlers and runs the main window, all within OnInit,
 * so the program's whole life passes in that one call.
 */
#include "drevlin_app.h"

#include "gui/font_loading.h"
#include "main_window.h"

#include <wx/image.h>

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
    // Ending the modal loop only hides a dialog; this heap object still has to be destroyed.
    mainWindow->Destroy();
    return false;
}
