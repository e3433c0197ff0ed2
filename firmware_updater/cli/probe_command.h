#pragma once
// drevlin-cli probe: what stands between the program and the device, step by
// step: the USB library loaded (its file and version), the bootloader
// devices it counts, the two pipes, and the device's answer to Identify.
// Sends nothing but Identify: never erases or writes.

#include "cli_console.h"
#include "cli_exit_code.h"

#include <wx/string.h>

// `libraryName` as PICConnector takes it ("mpusbapi": the system's search).
CliExitCode ProbeCommand(CliConsole& console, const wxString& libraryName);
