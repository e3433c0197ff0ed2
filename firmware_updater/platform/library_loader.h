#pragma once
// Loading the USB library, the platform's way. A bare name ("mpusbapi") is
// completed to the platform's file name (libmpusbapi.so, mpusbapi.dll) and
// looked up in the system's library search; a path is loaded as it stands.
// Shows and logs nothing: the connector tells the user.

#include <wx/string.h>

class wxDynamicLibrary;

// The USB library's name, completed to the platform's file name when loaded.
constexpr const char* MPUSB_LIBRARY_NAME = "mpusbapi";

bool LoadMpusbLibrary(wxDynamicLibrary& library, const wxString& name);

// For a user whose library could not be loaded by its name `name` (not a
// path): where it was looked for (on Linux the folders of LD_LIBRARY_PATH,
// this program's RUNPATH folder and the system's library folders; on Windows
// the program's folder and the system folder) and how to point the program
// at it. One line, no line feed.
wxString LibrarySearchHint(const wxString& name);

// When the library `name` in this program's folder is built for another
// processor architecture than the program (a 32-bit DLL beside a 64-bit
// program, or the other way round), which each is and what to do; empty
// otherwise, and always on Linux, where the library search goes on past
// such a file. One line, no line feed.
wxString LibraryArchitectureHint(const wxString& name);

// The file the loaded library was read from (dlinfo / GetModuleFileName);
// empty when the system does not say.
wxString LoadedLibraryPath(const wxDynamicLibrary& library);
