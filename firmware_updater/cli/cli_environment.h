#pragma once
// The update's surroundings on the command line: connectors whose messages
// and the progress of each pass go to the console, and the window program's
// message boxes printed as lines of text.

#include "cli_console.h"
#include "logic/ports/update_environment.h"

class CliEnvironment : public UpdateEnvironment {
public:
    // `force` answers the questions the window program would ask: with it
    // Yes, without it No.
    CliEnvironment(CliConsole& console, bool force) : m_console(console), m_force(force) {}

    CliConsole& Console() { return m_console; }

    // Connectors bind "mpusbapi" through the system's library search; they
    // must not outlive this environment.
    std::unique_ptr<MpusbLink> MakeConnector() override;
    std::unique_ptr<UpdateProgress> ShowProgress() override;
    void ShowInformation(const wxString& message, const wxString& caption) override;
    void ShowError(const wxString& message, const wxString& caption) override;
    // Never reads standard input: prints the question and the answer --force gives.
    bool AskYesNo(const wxString& question, const wxString& caption) override;

    void TraceTransferError(const wxString& line) override;

private:
    CliConsole& m_console;
    bool m_force;
};
