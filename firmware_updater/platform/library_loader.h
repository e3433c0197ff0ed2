#pragma once
// Loading the USB library, the platform's way. A bare name ("mpusbapi") is
// completed to the platform's file name (libmpusbapi.so, mpusbapi.dll) and
// looked up in the system's library search; a path is loaded as it stands.
// Shows and logs nothing: the connector tells the user.

#include <wx/string.h>

class wxDynamicLibrary;

bool LoadMpusbLibrary(wxDynamicLibrary& library, const wxString& name);
