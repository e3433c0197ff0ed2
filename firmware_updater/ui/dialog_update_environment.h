#pragma once
// The update's surroundings as the program shows them: connectors to the USB
// library, the progress dialog, and message boxes without a parent window
// (the connectors' messages too); transfer diagnostics go to standard output.

#include "logic/ports/update_environment.h"
#include "logic/update_run.h"

#include <wx/string.h>

class DialogUpdateEnvironment : public UpdateEnvironment {
public:
    std::unique_ptr<MpusbLink> MakeConnector() override;
    std::unique_ptr<UpdateProgress> ShowProgress() override;
    void ShowInformation(const wxString& message, const wxString& caption) override;
    void ShowError(const wxString& message, const wxString& caption) override;
    bool AskYesNo(const wxString& question, const wxString& caption) override;
    void TraceTransferError(const wxString& line) override;
};

// The program's one set of update values, kept for the whole run.
UpdateData& ProcessUpdateData();

// The library every connector binds. Empty (the default) means the platform's
// "mpusbapi" through the system's library search; tests name another file.
void SetMpusbLibraryName(const wxString& name);
