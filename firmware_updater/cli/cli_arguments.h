#pragma once
// drevlin-cli's command line: a command, its file (probe takes none), and the options --force,
// --help and --version, read with the toolkit's command-line parser.

#include "base/cli_program.h"

#include <wx/arrstr.h>
#include <wx/string.h>

enum class CliCommand { Update, Verify, Read, Eeprom, Probe };

struct CliArguments : CliCommonArguments {
    CliCommand command = CliCommand::Update;
    wxString file;
    bool force = false;
};

// `arguments` without the program's own name. False with `error` set when
// they make no command (for --help and --version no command is needed).
bool ParseCliArguments(const wxArrayString& arguments, CliArguments& parsed, wxString& error);

// The text of --help: usage, commands, options and exit statuses.
wxString CliHelpText();
