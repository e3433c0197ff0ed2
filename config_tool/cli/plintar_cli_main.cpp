// Process entry of plintar-cli, the configuration tool's command line. A
// console application of the toolkit's base library: no display needed.

#include "cli_arguments.h"
#include "cli_commands.h"

#include "logic/download_settings.h"

#include "base/cli_program.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cstdio>

namespace {

const CliProgram PROGRAM = {"plintar-cli", ZORBIX_VERSION, PlintarCliHelpText,
                            static_cast<int>(CliExitCode::Done), static_cast<int>(CliExitCode::BadArguments)};

// The toolkit's error log on standard error, one line per message, with the
// program's name instead of a time stamp.
class StderrLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
        if (level > wxLOG_Message) return;
        std::fprintf(stderr, "plintar-cli: %s\n", static_cast<const char*>(message.utf8_str()));
    }
};

}  // namespace

class PlintarCliApp : public wxAppConsole {
public:
    // The command line is read in OnRun, which chooses the exit status.
    bool OnInit() override {
        delete wxLog::SetActiveTarget(new StderrLog);
        return true;
    }
    int OnRun() override;
};

int PlintarCliApp::OnRun() {
    PlintarCliArguments parsed;
    wxString error;
    const bool read = ParsePlintarCliArguments(ProgramArguments(argv.GetArguments()), parsed, error);
    int answered = 0;
    if (!AnswerWithoutCommand(PROGRAM, read, error, parsed, answered)) return answered;

    PlintarCliContext context;
    // The naming templates default by the system language, as in plintar.
    context.systemLanguage = wxLocale::GetSystemLanguage();
    context.settingsPath = SettingsFileReadName();

    CliExitCode status = CliExitCode::Done;
    switch (parsed.command) {
        case PlintarCliCommand::List:
            status = parsed.all ? ListAllCommand(context) : ListCommand(context);
            break;
        case PlintarCliCommand::Show:
            status = ShowCommand(context, parsed.target);
            break;
        case PlintarCliCommand::Write:
            status = WriteCommand(context);
            break;
        case PlintarCliCommand::Check:
            status = CheckCommand(context);
            break;
    }
    return static_cast<int>(status);
}

wxIMPLEMENT_APP_CONSOLE(PlintarCliApp);
