#pragma once
// The lines drevlin-cli adds below the window program's texts where the user
// needs to know why, or what to do next. Each starts with "drevlin-cli: ",
// as its other errors do.

#include <wx/string.h>

// "drevlin-cli: <path>: <reason>"; empty when there is no reason to give.
wxString FileReasonLine(const wxString& path, const wxString& reason);

// Where the USB library was looked for and how to point the program at it.
wxString LibraryNotFoundLine();

// The platform's reason why the library did not load (on Windows a library
// of the other bitness, none in the folders searched, or not a library), as
// a line of its own; empty when there is no reason to give.
wxString LibraryFailureLine(const wxString& reason);

// When a pipe's open failed with `error`: the udev rule (no right to open
// it), another program holding the device, or the system's error number.
wxString PipeOpenFailureLine(unsigned long error);

// When no bootloader device is counted.
wxString NoBootloaderLine();

// After a transfer failure in the write pass.
wxString IncompleteProgramLine();

// The file's full path, for naming what was written in the working folder.
wxString FullPathOf(const wxString& path);
