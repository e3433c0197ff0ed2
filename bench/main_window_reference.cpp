// The floor for drevlin's start: its main window built with plain toolkit
// calls and nothing of drevlin's own, with the same controls, labels, sizes
// and style as drevlin's (a label, the file field with its "Browse" button,
// "Program..." and "Close"), and shown. The font configuration is read beside
// the building, as both programs have it read. The start-up benchmark
// measures drevlin against it.

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filepicker.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#ifdef __WXGTK__
#include <pango/pangocairo.h>
#endif

namespace {

wxDialog* BuildMainWindow() {
    auto* dialog = new wxDialog;
    dialog->SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    dialog->Create(nullptr, wxID_ANY, "MainWindow", wxDefaultPosition,
                   wxWindow::FromDIP(wxSize(400, 300), nullptr),
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    dialog->SetSizer(mainSizer);

    auto* fileRow = new wxBoxSizer(wxVERTICAL);
    mainSizer->Add(fileRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    fileRow->Add(new wxStaticText(dialog, wxID_STATIC, "File to program:"), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    auto* picker =
        new wxFilePickerCtrl(dialog, wxID_ANY, wxEmptyString, wxEmptyString, "*.hex;*.sys", wxDefaultPosition,
                             wxDefaultSize, wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_USE_TEXTCTRL);
    fileRow->Add(picker, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    mainSizer->Add(5, 40, 1, wxGROW | wxALL, 5);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    mainSizer->Add(buttonRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    buttonRow->Add(new wxButton(dialog, wxID_ANY, "Program..."), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttonRow->Add(new wxButton(dialog, wxID_ANY, "Close"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    mainSizer->SetSizeHints(dialog);
    dialog->Centre();
    return dialog;
}

}  // namespace

class MainWindowReferenceApp : public wxApp {
public:
    bool OnInit() override {
#ifdef __WXGTK__
        pango_cairo_font_map_get_default();
#endif
        wxImage::AddHandler(new wxXPMHandler);
        wxImage::AddHandler(new wxPNGHandler);
        wxImage::AddHandler(new wxJPEGHandler);
        wxImage::AddHandler(new wxGIFHandler);
        wxDialog* dialog = BuildMainWindow();
        dialog->ShowModal();
        dialog->Destroy();
        return false;
    }
};

wxIMPLEMENT_APP(MainWindowReferenceApp);
