#pragma once
// The four commands of drevlin-cli over the updater's window-free core. Each
// tells the user what went wrong on the console and returns the exit status.

#include "cli_environment.h"
#include "cli_exit_code.h"
#include "logic/update_run.h"

#include <wx/string.h>

// The window program's update: the file checked first (a damaged file only
// when the environment answers Yes, that is with --force), the EEPROM saved
// to "eeprom.dat", then erase, write, read back and compare.
CliExitCode UpdateCommand(const wxString& firmwarePath, CliEnvironment& environment, UpdateData& data);

// Reads program memory back and compares it with the file's image; nothing
// is erased or written.
CliExitCode VerifyCommand(const wxString& firmwarePath, CliEnvironment& environment, UpdateData& data);

// Saves program memory 0x0700-0x7FFF to `outPath` as Intel HEX.
CliExitCode ReadCommand(const wxString& outPath, CliEnvironment& environment, UpdateData& data);

// Saves the 256 EEPROM bytes to `outPath`, raw, address 0x00 first.
CliExitCode EepromCommand(const wxString& outPath, CliEnvironment& environment, UpdateData& data);
