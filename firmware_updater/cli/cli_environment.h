#pragma once
// The update's surroundings on the command line: connectors whose messages
// and the progress of each pass go to the console, and the window program's
// message boxes printed as lines of text.

#include "cli_console.h"
#include "logic/update_environment.h"
#include "platform/connector_messages.h"

class CliEnvironment : public UpdateEnvironment, public ConnectorMessages {
public:
    explicit CliEnvironment(CliConsole& console) : m_console(console) {}

    CliConsole& Console() { return m_console; }

    // Connectors bind "mpusbapi" through the system's library search; they
    // must not outlive this environment.
    std::unique_ptr<MpusbLink> MakeConnector() override;
    std::unique_ptr<UpdateProgress> ShowProgress() override;
    void ShowInformation(const wxString& message, const wxString& caption) override;
    void ShowError(const wxString& message, const wxString& caption) override;

    void ShowConnectorMessage(const wxString& text) override;
    void TraceTransferError(const wxString& line) override;

private:
    CliConsole& m_console;
};
