// The smallest toolkit program with a window: one empty dialog. The start-up
// benchmark measures it beside plintar and drevlin, as the floor that the
// toolkit itself sets.

#include <wx/app.h>
#include <wx/dialog.h>

class MinimalDialogApp : public wxApp {
public:
    bool OnInit() override {
        auto* dialog = new wxDialog(nullptr, wxID_ANY, "Minimal");
        dialog->Show();
        return true;
    }
};

wxIMPLEMENT_APP(MinimalDialogApp);
