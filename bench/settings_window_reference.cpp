// The floor for plintar's start: the same start-up up to its first window,
// built with plain toolkit calls and nothing of plintar's own. The system's
// language set as the toolkit sets it (no catalogue), the settings window
// built and fitted but not shown, with every control, label, size and page
// that plintar's settings window has, and then the box asking for the device,
// which is plintar's first window when no device is connected. The font
// configuration is read beside the building, as both programs have it read.
// The start-up benchmark measures plintar against it.

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#ifdef __WXGTK__
#include <pango/pangocairo.h>
#endif

namespace {

wxLocale referenceLocale;

void WidenToBest(wxWindow* window) {
    const int best = window->GetBestSize().x;
    if (window->GetSize().x < best) window->SetInitialSize(wxSize(best, -1));
}

wxCheckBox* AddCheckRow(wxWindow* parent, wxSizer* box, const wxString& label, long style, int border) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    box->Add(row, 0, wxEXPAND | wxALL, 5);
    auto* check = new wxCheckBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, style);
    row->Add(check, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, border);
    check->SetValue(true);
    return check;
}

wxBoxSizer* AddBlock(wxSizer* rangeBox) {
    auto* block = new wxBoxSizer(wxVERTICAL);
    rangeBox->Add(block, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    return block;
}

void AddRadio(wxWindow* parent, wxSizer* block, const wxString& label, const wxString& tooltip) {
    auto* radio = new wxRadioButton(parent, wxID_ANY, label);
    radio->SetValue(false);
    radio->SetToolTip(tooltip);
    block->Add(radio, 0, wxEXPAND | wxRIGHT, 5);
}

wxBoxSizer* AddInputRow(wxWindow* parent, wxSizer* column, const wxString& label) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    column->Add(row, 1, wxALIGN_RIGHT | wxLEFT | wxRIGHT, 5);
    auto* text =
        new wxStaticText(parent, wxID_STATIC, label, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    return row;
}

void AddDateRow(wxWindow* parent, wxSizer* column, const wxString& label) {
    wxBoxSizer* row = AddInputRow(parent, column, label);
    auto* picker = new wxDatePickerCtrl(parent, wxID_ANY, wxInvalidDateTime, wxDefaultPosition,
                                        parent->FromDIP(wxSize(85, -1)), wxDP_DROPDOWN | wxDP_ALLOWNONE);
    picker->SetValue(wxInvalidDateTime);
    WidenToBest(picker);
    row->Add(picker, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    picker->Disable();
}

void AddTemplateField(wxWindow* parent, wxSizer* column, const wxString& label, const wxString& initial) {
    column->Add(new wxStaticText(parent, wxID_STATIC, label), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    auto* text =
        new wxTextCtrl(parent, wxID_ANY, initial, wxDefaultPosition, parent->FromDIP(wxSize(200, -1)));
    column->Add(text, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

void AddDownloadPage(wxNotebook* notebook) {
    auto* page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* pageSizer = new wxBoxSizer(wxHORIZONTAL);
    page->SetSizer(pageSizer);

    auto* vuSizer = new wxStaticBoxSizer(new wxStaticBox(page, wxID_ANY, "Download from VU"), wxVERTICAL);
    pageSizer->Add(vuSizer, 1, wxEXPAND | wxALL, 5);
    AddCheckRow(page, vuSizer, "All", wxCHK_3STATE, 5);
    AddCheckRow(page, vuSizer, "Overview data", 0, 20)->Disable();
    for (const char* label :
         {"Activities", "Events and faults", "Detailed speed", "Technical data", "Card download"})
        AddCheckRow(page, vuSizer, label, 0, 20);
    vuSizer->Add(5, 5, 2, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* rangeSizer =
        new wxStaticBoxSizer(new wxStaticBox(page, wxID_ANY, "Activities to download"), wxVERTICAL);
    pageSizer->Add(rangeSizer, 1, wxEXPAND | wxALL, 5);
    auto* fromLast = new wxRadioButton(page, wxID_ANY, "From last download");
    fromLast->SetValue(true);
    fromLast->SetToolTip("Downloads activities from VU from the last download date recorded");
    rangeSizer->Add(fromLast, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* periodBlock = AddBlock(rangeSizer);
    AddRadio(page, periodBlock, "Download period", "Download activities from certain period");
    auto* dateColumn = new wxBoxSizer(wxVERTICAL);
    periodBlock->Add(dateColumn, 1, wxEXPAND | wxALL, 5);
    AddDateRow(page, dateColumn, "From:");
    AddDateRow(page, dateColumn, "To:");

    wxBoxSizer* daysBlock = AddBlock(rangeSizer);
    AddRadio(page, daysBlock, "Download number of days", "Download activitiesfor certain number of days");
    auto* daysColumn = new wxBoxSizer(wxVERTICAL);
    daysBlock->Add(daysColumn, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer* daysRow = AddInputRow(page, daysColumn, "Days:");
    auto* days = new wxSpinCtrl(page, wxID_ANY, "7", wxDefaultPosition, page->FromDIP(wxSize(65, -1)),
                                wxSP_ARROW_KEYS, 1, 250, 7);
    WidenToBest(days);
    daysRow->Add(days, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    AddRadio(page, AddBlock(rangeSizer), "All", "Download all activities from VU");
    rangeSizer->Add(5, 5, 1, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    notebook->AddPage(page, "Quenta/Digital tachograph settings");
}

void AddNamingPage(wxNotebook* notebook) {
    auto* page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(pageSizer);

    auto* namingRow = new wxBoxSizer(wxHORIZONTAL);
    pageSizer->Add(namingRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* templateColumn = new wxBoxSizer(wxVERTICAL);
    namingRow->Add(templateColumn, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    AddTemplateField(page, templateColumn, "File naming format for card:", "cn_f_s_dr.DDD");
    AddTemplateField(page, templateColumn, "File naming format for vehicle:", "cr_dt.DDD");
    namingRow->Add(new wxStaticText(page, wxID_STATIC,
                                    "t - time of download\nd - date of download\nc - country code\n"
                                    "v - vehicle identification number\nr - vehicle registration number\n"
                                    "f - firstname of cardowner\ns - surname of cardowner\n"
                                    "n - number of card\ni - index of card"),
                   0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    const wxString countries[] = {"Custom", "France", "Spain"};
    auto* country =
        new wxChoice(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, WXSIZEOF(countries), countries);
    country->SetStringSelection("Custom");
    namingRow->Add(country, 0, wxALL, 5);

    auto* extensionRow = new wxBoxSizer(wxHORIZONTAL);
    pageSizer->Add(extensionRow, 0, wxALL, 5);
    extensionRow->Add(new wxStaticText(page, wxID_STATIC, "File extension format:"), 0,
                      wxALIGN_CENTER_VERTICAL | wxALL, 5);
    const wxString extensions[] = {"DDD", "ESM", "A1B", "DTC", "DTG"};
    auto* extension =
        new wxChoice(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, WXSIZEOF(extensions), extensions);
    extension->SetStringSelection("DDD");
    extensionRow->Add(extension, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    notebook->AddPage(page, "File naming");
}

wxDialog* BuildSettingsWindow() {
    auto* dialog = new wxDialog;
    dialog->SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    dialog->Create(nullptr, wxID_ANY, "Vaskor Configuration Utility", wxDefaultPosition,
                   wxWindow::FromDIP(wxSize(350, 350), nullptr), wxDEFAULT_DIALOG_STYLE);
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    dialog->SetSizer(mainSizer);
    auto* notebook = new wxNotebook(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBK_TOP);
    AddDownloadPage(notebook);
    AddNamingPage(notebook);
    mainSizer->Add(notebook, 1, wxEXPAND | wxALL, 5);
    mainSizer->Add(new wxBoxSizer(wxHORIZONTAL), 0, wxEXPAND | wxALL, 5);
    mainSizer->Add(new wxStaticLine(dialog, wxID_STATIC), 0, wxEXPAND | wxALL, 5);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    mainSizer->Add(buttonRow, 0, wxEXPAND | wxALL, 5);
    buttonRow->Add(new wxButton(dialog, wxID_ANY, "About"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttonRow->Add(new wxButton(dialog, wxID_ANY, "Default"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttonRow->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* stdButtons = new wxStdDialogButtonSizer;
    buttonRow->Add(stdButtons, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* save = new wxButton(dialog, wxID_OK, "&Save");
    save->SetDefault();
    stdButtons->AddButton(save);
    stdButtons->AddButton(new wxButton(dialog, wxID_CANCEL, "&Cancel"));
    stdButtons->Realize();

    mainSizer->SetSizeHints(dialog);
    dialog->Centre(wxBOTH);
    return dialog;
}

}  // namespace

class SettingsWindowReferenceApp : public wxApp {
public:
    bool OnInit() override {
        wxImage::AddHandler(new wxXPMHandler);
        wxImage::AddHandler(new wxPNGHandler);
        wxImage::AddHandler(new wxJPEGHandler);
        wxImage::AddHandler(new wxGIFHandler);
        const int language = wxLocale::GetSystemLanguage();
        if (language != wxLANGUAGE_UNKNOWN && language != wxLANGUAGE_DEFAULT &&
            wxLocale::IsAvailable(language))
            referenceLocale.Init(language, 0);
#ifdef __WXGTK__
        pango_cairo_font_map_get_default();
#endif
        wxDialog* dialog = BuildSettingsWindow();
        wxMessageBox("Please connect the Zorbix!", "Zorbix not connected!", wxOK | wxCANCEL | wxICON_HAND);
        dialog->Destroy();
        return false;
    }
};

wxIMPLEMENT_APP(SettingsWindowReferenceApp);
