/*
 * Turns the words after the program's name into a PlintarCliArguments, or into one message saying
 * why they make no command. The shared reader takes the common options first, then the command
 * word is looked up, and last --all and the second parameter are checked against that command.
 * PlintarCliApp::OnRun calls the function that belongs to the command chosen here.
 */
#include "cli_arguments.h"

#include "base/cli_program.h"

#include <utility>

namespace {

// Nothing ties this text to the code: a change to COMMANDS, to the options or to CliExitCode has
// to be repeated here by hand.
const char* const HELP_TEXT =
    "Usage: plintar-cli COMMAND [DRIVE|FILE]\n"
    "  or:  plintar-cli list --all\n"
    "  or:  plintar-cli --help | --version\n"
    "\n"
    "Shows and writes the configuration of Zorbix and Quenta tachograph download\n"
    "devices without windows: config.cfg on every device drive, built from\n"
    "config.ini in the working folder exactly as plintar's Save builds it.\n"
    "\n"
    "Commands:\n"
    "  list               list the device drives found and whether each holds\n"
    "                     config.cfg\n"
    "  list --all         every disk the drive scan looked at: its name, bus,\n"
    "                     vendor text as the device reports it (in quotes),\n"
    "                     mount point, whether it can be written, and whether it\n"
    "                     is a device or why not\n"
    "  show [DRIVE|FILE]  decode config.cfg on every device drive, on DRIVE (a\n"
    "                     mount point or drive letter) or the record in FILE, and\n"
    "                     print its settings by their config.ini keys and when it\n"
    "                     was written\n"
    "  write              write config.cfg to every device drive, one line per\n"
    "                     drive; config.ini is read, never written (without it the\n"
    "                     default settings apply)\n"
    "  check              compare config.cfg on every device drive with what write\n"
    "                     would put there, all but the clock, naming the fields that\n"
    "                     differ\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text\n"
    "  --version      show the version\n"
    "\n"
    "Results go to standard output, messages to standard error.\n"
    "\n"
    "Exit status:\n"
    "  0  done; for check: every device matches\n"
    "  1  check found a difference\n"
    "  2  bad arguments\n"
    "  3  settings refused: a download period without dates, a date or a naming\n"
    "     template that config.cfg cannot hold\n"
    "  4  no device drive found\n"
    "  5  a drive failed: gone since the scan, not writable or full, or no\n"
    "     config.cfg to show\n"
    "  6  a record plintar would never write\n"
    "  7  config.ini is there but cannot be read: no rights, a folder, not a regular\n"
    "     file (a pipe, a device), a symbolic link to nothing; nothing is written\n"
    "     or compared\n"
    "  Where drives end differently, the highest status is returned.\n";

// ReadCommand looks the first parameter up here, so a new enum value also needs a row before a
// user can reach it.
const std::pair<const char*, PlintarCliCommand> COMMANDS[] = {
    {"list", PlintarCliCommand::List},
    {"show", PlintarCliCommand::Show},
    {"write", PlintarCliCommand::Write},
    {"check", PlintarCliCommand::Check},
};

}  // namespace

// On false, `parsed` may be half filled: "write --all" returns with command Write and all true, so
// the caller must not run it.
bool ParsePlintarCliArguments(const wxArrayString& arguments, PlintarCliArguments& parsed, wxString& error) {
    CliCommandLine commandLine("plintar-cli");
    wxCmdLineParser& parser = commandLine.Parser();
    parser.AddLongSwitch("all", "list: every disk the scan looked at");
    // Both parameters are optional to the parser, as --version alone has none and `list` has no
    // second. A missing command is left to ReadCommand.
    parser.AddParam("COMMAND", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
    parser.AddParam("DRIVE|FILE", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);

    if (!commandLine.Read(arguments, parsed, error)) return false;
    // Returns before the command is looked up, which would otherwise refuse a lone --help.
    if (parsed.help || parsed.version) return true;
    if (!commandLine.ReadCommand(COMMANDS, parsed.command, error)) return false;
    parsed.all = parser.Found("all");
    if (parsed.all && parsed.command != PlintarCliCommand::List) {
        error = wxString::Format("The command '%s' takes no --all.", parser.GetParam(0));
        return false;
    }
    // The count includes the command itself: "show E:" gives 2, and "check E:" gives 2 as well but
    // is refused.
    if (parser.GetParamCount() > 1) {
        if (parsed.command != PlintarCliCommand::Show) {
            error = wxString::Format("The command '%s' takes no drive or file.", parser.GetParam(0));
            return false;
        }
        parsed.target = parser.GetParam(1);
        // ShowCommand takes an empty target as every device drive, so an empty argument must stop
        // here instead of widening the request.
        if (parsed.target.empty()) {
            error = "The drive or file to show is empty.";
            return false;
        }
    }
    return true;
}

wxString PlintarCliHelpText() {
    return HELP_TEXT;
}
