#include "main_window.h"

#include "dialog_update_environment.h"
#include "existing_file_picker.h"
#include "gui/accessible_name.h"
#include "logic/update_run.h"
#include "ui/dialog_creation.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(MainWindow, wxDialog);

wxBEGIN_EVENT_TABLE(MainWindow, wxDialog)
    EVT_BUTTON(ID_PROGRAM_BUTTON, MainWindow::OnProgram)
    EVT_BUTTON(ID_CLOSE_BUTTON, MainWindow::OnCloseButton)
wxEND_EVENT_TABLE()

MainWindow::MainWindow() {
    Init();
}

MainWindow::MainWindow(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                       const wxSize& size, long style) {
    // Init has to come first: after Create it would reset the picker pointer that CreateControls
    // has just set.
    Init();
    Create(parent, id, caption, pos, size, style);
}

MainWindow::~MainWindow() = default;

bool MainWindow::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                        const wxSize& size, long style) {
    return CreateUpdaterDialog(*this, parent, id, caption, pos, size, style, [this]() { CreateControls(); });
}

void MainWindow::Init() {
    m_filePicker = nullptr;
}

void MainWindow::CreateControls() {
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(mainSizer);

    auto* fileRow = new wxBoxSizer(wxVERTICAL);
    mainSizer->Add(fileRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // Created before the picker on purpose: Windows names the text field after the static text
    // that precedes it.
    auto* label = new wxStaticText(this, wxID_STATIC, _("File to program:"), wxDefaultPosition, wxDefaultSize,
                                   0, "staticText");
    fileRow->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 5);

    // The text control flag is required, since both the accessible label and OnProgram use the
    // picker's text field.
    m_filePicker = new ExistingFilePickerCtrl(
        this, ID_FILE_PICKER, wxEmptyString, wxEmptyString, "*.hex;*.sys", wxDefaultPosition, wxDefaultSize,
        wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_USE_TEXTCTRL, wxDefaultValidator, "filepicker");
    SetAccessibleLabel(m_filePicker->GetTextCtrl(), label);
    fileRow->Add(m_filePicker, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    // Extra height goes here, so the buttons move down when the window grows.
    mainSizer->Add(5, 40, 1, wxGROW | wxALL, 5);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    mainSizer->Add(buttonRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* programButton = new wxButton(this, ID_PROGRAM_BUTTON, _("Program..."), wxDefaultPosition,
                                       wxDefaultSize, 0, wxDefaultValidator, "button");
    buttonRow->Add(programButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* closeButton = new wxButton(this, ID_CLOSE_BUTTON, _("Close"), wxDefaultPosition, wxDefaultSize, 0,
                                     wxDefaultValidator, "button");
    buttonRow->Add(closeButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

void MainWindow::OnProgram(wxCommandEvent& WXUNUSED(event)) {
    // The file is the one the field shows. The picker's path keeps the last
    // existing file named there, so after an edit to a name that does not
    // exist it would still hold the earlier file: such a field names no file,
    // and neither does a field the user has emptied (the picker keeps it so).
    wxString path = m_filePicker->GetTextCtrlValue();
    if (!wxFileName::FileExists(path)) path.clear();
    // Lives on the stack for the whole call because connectors made by it keep a reference to its
    // message object.
    DialogUpdateEnvironment environment;
    // An empty path is still passed on, so the missing file is left to ProgramFirmware to handle.
    // The update values are shared by all runs in this process.
    ProgramFirmware(path, environment, ProcessUpdateData());
}

void MainWindow::OnCloseButton(wxCommandEvent& WXUNUSED(event)) {
    // Makes ShowModal in DrevlinApp::OnInit return, which leads to the end of the program.
    EndModal(ID_CLOSE_BUTTON);
}
