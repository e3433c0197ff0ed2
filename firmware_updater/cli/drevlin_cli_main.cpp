// Process entry of drevlin-cli, the firmware updater's command line. A
// console application of the toolkit's base library: no display needed.

#include "cli_arguments.h"
#include "cli_commands.h"
#include "cli_console.h"
#include "cli_environment.h"
#include "platform/library_loader.h"
#include "platform/terminal.h"
#include "probe_command.h"

#include <wx/app.h>
#include <wx/log.h>

#include <cstdio>

class DrevlinCliApp : public wxAppConsole {
public:
    // The command line is read in OnRun, which chooses the exit status.
    bool OnInit() override {
        // The HEX reader's record trace is for the window program's status line.
        wxLog::SetLogLevel(wxLOG_Message);
        return true;
    }
    int OnRun() override;
};

int DrevlinCliApp::OnRun() {
    wxArrayString arguments = argv.GetArguments();
    if (!arguments.empty()) arguments.RemoveAt(0);  // the program's own name

    CliArguments parsed;
    wxString error;
    if (!ParseCliArguments(arguments, parsed, error)) {
        std::fprintf(stderr, "drevlin-cli: %s\nTry 'drevlin-cli --help'.\n",
                     static_cast<const char*>(error.utf8_str()));
        return static_cast<int>(CliExitCode::BadArguments);
    }
    if (parsed.help) {
        std::fputs(static_cast<const char*>(CliHelpText().utf8_str()), stdout);
        return static_cast<int>(CliExitCode::Done);
    }
    if (parsed.version) {
        std::printf("drevlin-cli %s\n", ZORBIX_VERSION);
        return static_cast<int>(CliExitCode::Done);
    }

    CliConsole console(stdout, stderr, IsTerminal(stderr));
    // The paths the messages may name, besides the files written.
    console.KeepWhole(parsed.file);
    for (const wxString& folder : LibrarySearchFolders()) console.KeepWhole(folder);
    CliEnvironment environment(console, parsed.force);
    static UpdateData data;  // the program's one set of update values; large, so not on the stack
    CliExitCode code = CliExitCode::Done;
    switch (parsed.command) {
        case CliCommand::Update:
            code = UpdateCommand(parsed.file, environment, data);
            break;
        case CliCommand::Verify:
            code = VerifyCommand(parsed.file, environment, data);
            break;
        case CliCommand::Read:
            code = ReadCommand(parsed.file, environment, data);
            break;
        case CliCommand::Eeprom:
            code = EepromCommand(parsed.file, environment, data);
            break;
        case CliCommand::Probe:
            code = ProbeCommand(console, MPUSB_LIBRARY_NAME);
            break;
    }
    return static_cast<int>(code);
}

wxIMPLEMENT_APP_CONSOLE(DrevlinCliApp);
