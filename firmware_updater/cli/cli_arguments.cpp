/*
 * Turns the program's arguments into a command, a file and a force flag, or into an error text for
 * the user. ParseCliArguments declares its switch and parameters, lets the shared command line
 * read them, and then narrows down: common options first, the command word next, that command's
 * own rules last. The help text is kept in two constants because the platform's lines are joined
 * in between them.
 */
#include "cli_arguments.h"

#include "platform/library_loader.h"

#include "base/cli_program.h"

#include <utility>

namespace {

const char* const HELP_INTRODUCTION =
    "Usage: drevlin-cli [--force] COMMAND FILE\n"
    "  or:  drevlin-cli probe\n"
    "  or:  drevlin-cli --help | --version\n"
    "\n"
    "Updates the firmware of a Zorbix or Quenta through its USB bootloader, or reads\n"
    "the device.\n";

// After the platform's lines on where the USB library is looked for.
const char* const HELP_TEXT =
    "\n"
    "Commands:\n"
    "  update FILE    save the EEPROM to eeprom.dat in the working folder, then\n"
    "                 erase, write, read back and verify program memory from the\n"
    "                 Intel HEX FILE\n"
    "  verify FILE    read program memory back and compare it with FILE; nothing is\n"
    "                 erased or written\n"
    "  read OUT.hex   save program memory 0x0700-0x7FFF to OUT.hex as Intel HEX\n"
    "  eeprom OUT.dat  save the 256-byte EEPROM to OUT.dat\n"
    "  probe          when no device is found, say why: the USB library loaded (its\n"
    "                 file and version), the bootloader devices it counts, whether\n"
    "                 both pipes open (if not, why and what to do), and the\n"
    "                 device's answer to Identify in hex; never erases or writes\n"
    "\n"
    "Options:\n"
    "  --force        update from (or verify against) a firmware file with damaged\n"
    "                 lines\n"
    "  -h, --help     show this text\n"
    "  --version      show the version\n"
    "\n"
    "Progress and messages go to standard error, results to standard output.\n"
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  2  bad arguments\n"
    "  3  file refused: unreadable, too large, damaged (without --force), or no\n"
    "     program data for 0x0700-0x7FFF\n"
    "  4  no library or no device: mpusbapi cannot be loaded, no device is\n"
    "     connected, or its pipes cannot be opened\n"
    "  5  transfer failure: a command to the device failed, for example it\n"
    "     vanished; for probe: no full answer to Identify\n"
    "  6  verification mismatch: the device does not hold the file's image\n"
    "  7  the output file of read or eeprom could not be written\n";

// Each row ties a typed word to its value. A new command needs a row here and its own lines in
// HELP_TEXT, which is separate text.
const std::pair<const char*, CliCommand> COMMANDS[] = {
    {"update", CliCommand::Update}, {"verify", CliCommand::Verify}, {"read", CliCommand::Read},
    {"eeprom", CliCommand::Eeprom}, {"probe", CliCommand::Probe},
};

}  // namespace

// After true, look at `help` and `version` before `command`: with either set, no command was read
// and `command` still has the value it came with, Update by default. After false, `parsed` may be
// partly filled.
bool ParseCliArguments(const wxArrayString& arguments, CliArguments& parsed, wxString& error) {
    CliCommandLine commandLine("drevlin-cli");
    wxCmdLineParser& parser = commandLine.Parser();
    parser.AddLongSwitch("force", "use a firmware file with damaged lines");
    // Both parameters are optional to the parser, so that --version or a lone probe passes; the
    // number needed is checked per command below.
    parser.AddParam("COMMAND", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
    parser.AddParam("FILE", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);

    if (!commandLine.Read(arguments, parsed, error)) return false;
    if (parsed.help || parsed.version) return true;
    if (!commandLine.ReadCommand(COMMANDS, parsed.command, error)) return false;
    if (parsed.command == CliCommand::Probe) {
        // The command word counts as a parameter too: "probe" alone gives 1, "probe x" gives 2 and
        // is refused.
        if (parser.GetParamCount() > 1 || parser.Found("force")) {
            error = "The command 'probe' takes no file and no --force.";
            return false;
        }
        return true;
    }
    // Parameter 0 is the command, 1 the file. An empty argument, as in read "", makes the count 2
    // but names no file, so it is refused as well.
    if (parser.GetParamCount() < 2 || parser.GetParam(1).empty()) {
        error = wxString::Format("The command '%s' needs a file.", parser.GetParam(0));
        return false;
    }
    parsed.file = parser.GetParam(1);
    parsed.force = parser.Found("force");
    // Only update and verify take a firmware file in; for read and eeprom the file is the output,
    // where damaged lines have no meaning.
    if (parsed.force && parsed.command != CliCommand::Update && parsed.command != CliCommand::Verify) {
        error = "--force goes only with update and verify.";
        return false;
    }
    return true;
}

wxString CliHelpText() {
    return wxString(HELP_INTRODUCTION) + LibrarySearchHelp() + HELP_TEXT;
}
