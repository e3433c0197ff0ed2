#pragma once
// The configuration tool's application object: sets up the user's language,
// runs the settings dialog once and ends the program.

#include <wx/app.h>

class PlintarApp : public wxApp {
    wxDECLARE_CLASS(PlintarApp);
    wxDECLARE_EVENT_TABLE();

public:
    // Always false: the toolkit then ends the program without a main loop.
    bool OnInit() override;
    int OnExit() override;
};

wxDECLARE_APP(PlintarApp);
