// Process entry of plintar-cli, the configuration tool's command line. A
// console application of the toolkit's base library: no display needed.

#include "cli_arguments.h"
#include "cli_commands.h"

#include "logic/download_settings.h"
#include "platform/device_discovery.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cstdio>

namespace {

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
    wxArrayString arguments = argv.GetArguments();
    if (!arguments.empty()) arguments.RemoveAt(0);  // the program's own name

    PlintarCliArguments parsed;
    wxString error;
    if (!ParsePlintarCliArguments(arguments, parsed, error)) {
        std::fprintf(stderr, "plintar-cli: %s\nTry 'plintar-cli --help'.\n",
                     static_cast<const char*>(error.utf8_str()));
        return static_cast<int>(CliExitCode::BadArguments);
    }
    if (parsed.help) {
        std::fputs(static_cast<const char*>(PlintarCliHelpText().utf8_str()), stdout);
        return static_cast<int>(CliExitCode::Done);
    }
    if (parsed.version) {
        std::printf("plintar-cli %s\n", ZORBIX_VERSION);
        return static_cast<int>(CliExitCode::Done);
    }

    PlintarCliContext context;
    context.findDeviceDrives = RefreshDeviceDrives;
    context.scanCandidates = [] { return ScanDrives().candidates; };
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
