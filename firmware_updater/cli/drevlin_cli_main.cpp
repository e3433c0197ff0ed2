// Process entry of drevlin-cli, the firmware updater's command line. A
// console application of the toolkit's base library: no display needed.

#include "cli_arguments.h"
#include "cli_commands.h"
#include "cli_console.h"
#include "cli_environment.h"
#include "platform/library_loader.h"
#include "platform/terminal.h"
#include "probe_command.h"

#include "base/cli_program.h"

#include <wx/app.h>
#include <wx/log.h>

#include <cstdio>

namespace {

const CliProgram PROGRAM = {"drevlin-cli", ZORBIX_VERSION, CliHelpText, static_cast<int>(CliExitCode::Done),
                            static_cast<int>(CliExitCode::BadArguments)};

}  // namespace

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
    CliArguments parsed;
    wxString error;
    const bool read = ParseCliArguments(ProgramArguments(argv.GetArguments()), parsed, error);
    int answered = 0;
    if (!AnswerWithoutCommand(PROGRAM, read, error, parsed, answered)) return answered;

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
