#pragma once
// The four commands of plintar-cli over plintar's window-free core. Each
// prints its results on `out`, what went wrong on `err`, and returns the
// exit status.

#include "cli_exit_code.h"

#include "logic/device_config_record.h"
#include "logic/device_drives.h"
#include "platform/plintar_system.h"

#include <wx/string.h>

#include <cstdio>

struct PlintarCliContext {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    PlintarSystem* system = &RealPlintarSystem();  // the drive scan and the PC's clock
    int systemLanguage = 0;                        // wxLanguage: the default naming templates
    wxString settingsPath;                         // config.ini in the working folder
};

// Every device drive with whether it holds config.cfg.
CliExitCode ListCommand(const PlintarCliContext& context);

// Every disk the drive scan looked at, one block each, with its verdict.
CliExitCode ListAllCommand(const PlintarCliContext& context);

// Decodes config.cfg of every device drive, or of `target` (a drive, a
// folder, or any file) when given.
CliExitCode ShowCommand(const PlintarCliContext& context, const wxString& target);

// Builds the record from config.ini as plintar's Save does after showing the
// settings in its window, and writes it to every device drive.
CliExitCode WriteCommand(const PlintarCliContext& context);

// Compares every device's config.cfg with what WriteCommand would write.
CliExitCode CheckCommand(const PlintarCliContext& context);
