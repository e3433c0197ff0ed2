#pragma once
// Loading the USB library, the platform's way. A bare name ("mpusbapi") is
// completed to the platform's file name (libmpusbapi.so, mpusbapi.dll) and
// looked up in the system's library search; a path is loaded as it stands.
// Shows and logs nothing: the connector tells the user.

#include <wx/arrstr.h>
#include <wx/string.h>

class wxDynamicLibrary;

// The USB library's name, completed to the platform's file name when loaded.
constexpr const char* MPUSB_LIBRARY_NAME = "mpusbapi";

struct LibraryLoad {
    bool loaded = false;
    // When not loaded: why, in one line for the user (on Windows a library of
    // the other bitness, no library in the folders searched, or the system's
    // reason); empty when the platform has nothing to add.
    wxString failureReason;
};

LibraryLoad LoadMpusbLibrary(wxDynamicLibrary& library, const wxString& name);

// For a user whose library could not be loaded by its name `name` (not a
// path): where it was looked for (on Linux the folders of LD_LIBRARY_PATH,
// this program's RUNPATH folder and the system's library folders; on Windows
// the program's folder and the system folder) and how to point the program
// at it. One line, no line feed.
wxString LibrarySearchHint(const wxString& name);

// The folders that hint and the reasons of a failed load name, each on its
// own (a folder of LD_LIBRARY_PATH, not the variable's whole value).
wxArrayString LibrarySearchFolders();

// For the command line's help: where the library is looked for, in lines of
// at most 79 columns, each ending in a line feed.
const char* LibrarySearchHelp();

// The file the loaded library was read from (dlinfo / GetModuleFileName);
// empty when the system does not say.
wxString LoadedLibraryPath(const wxDynamicLibrary& library);
