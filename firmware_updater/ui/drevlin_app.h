#pragma once
// The updater's application object: shows the main window and ends the
// program when it closes.

#include <wx/app.h>

class DrevlinApp : public wxApp {
    wxDECLARE_CLASS(DrevlinApp);
    wxDECLARE_EVENT_TABLE();

public:
    // Runs the main window modally, then returns false: the toolkit ends the
    // program without a main loop (exit status -1).
    bool OnInit() override;
};
