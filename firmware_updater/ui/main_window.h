/*
 * Declares a modal dialog that is built in two steps: Init clears the control pointer, then Create
 * makes the window and its controls. The full constructor runs both. The button identifiers tie
 * the controls to their handlers through the event table, and Close ends the modal loop that the
 * application object started.
 */
#pragma once
// The updater's main window: a firmware file picker, "Program..." to update
// the device from the chosen file, and "Close".

#include <wx/dialog.h>

class wxFilePickerCtrl;

// Window identifiers.
enum {
    ID_MAINWINDOW = 10000,
    ID_FILE_PICKER = 10001,
    ID_PROGRAM_BUTTON = 10002,
    ID_CLOSE_BUTTON = 10003,
};

#define SYMBOL_MAINWINDOW_STYLE (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL)
#define SYMBOL_MAINWINDOW_TITLE _("MainWindow")
#define SYMBOL_MAINWINDOW_IDNAME ID_MAINWINDOW
#define SYMBOL_MAINWINDOW_SIZE wxSize(400, 300)
#define SYMBOL_MAINWINDOW_POSITION wxDefaultPosition

class MainWindow : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(MainWindow);
    wxDECLARE_EVENT_TABLE();

public:
    // Runs Init alone; Create must follow before the window is used.
    MainWindow();
    MainWindow(wxWindow* parent, wxWindowID id = SYMBOL_MAINWINDOW_IDNAME,
               const wxString& caption = SYMBOL_MAINWINDOW_TITLE,
               const wxPoint& pos = SYMBOL_MAINWINDOW_POSITION, const wxSize& size = SYMBOL_MAINWINDOW_SIZE,
               long style = SYMBOL_MAINWINDOW_STYLE);
    ~MainWindow() override;

    bool Create(wxWindow* parent, wxWindowID id = SYMBOL_MAINWINDOW_IDNAME,
                const wxString& caption = SYMBOL_MAINWINDOW_TITLE,
                const wxPoint& pos = SYMBOL_MAINWINDOW_POSITION, const wxSize& size = SYMBOL_MAINWINDOW_SIZE,
                long style = SYMBOL_MAINWINDOW_STYLE);
    // Must run before Create, or it would wipe the pointer that CreateControls stores.
    void Init();
    void CreateControls();

    void OnProgram(wxCommandEvent& event);
    void OnCloseButton(wxCommandEvent& event);

    // Owned by the window as its child; null until CreateControls runs, and OnProgram needs it
    // set.
    wxFilePickerCtrl* m_filePicker;
};
