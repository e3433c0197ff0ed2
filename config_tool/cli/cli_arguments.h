#pragma once
// plintar-cli's command line: a command, the drive or file `show` reads, and
// the options --all (of list), --help and --version, read with the toolkit's
// command-line parser.

#include "base/cli_program.h"

#include <wx/arrstr.h>
#include <wx/string.h>

enum class PlintarCliCommand { List, Show, Write, Check };

struct PlintarCliArguments : CliCommonArguments {
    bool all = false;  // list: every disk the scan looked at, with its verdict
    PlintarCliCommand command = PlintarCliCommand::List;
    wxString target;  // show: a drive or a file; empty for every device drive
};

// `arguments` without the program's own name. False with `error` set when
// they make no command (for --help and --version no command is needed).
bool ParsePlintarCliArguments(const wxArrayString& arguments, PlintarCliArguments& parsed, wxString& error);

// The text of --help: usage, commands, options and exit statuses.
wxString PlintarCliHelpText();
