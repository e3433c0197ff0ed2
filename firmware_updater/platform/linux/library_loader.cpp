#include "platform/library_loader.h"

#include <wx/dynlib.h>
#include <wx/filename.h>
#include <wx/log.h>

bool LoadMpusbLibrary(wxDynamicLibrary& library, const wxString& name) {
    const bool isPath = name.find(wxFileName::GetPathSeparator()) != wxString::npos;
    const wxString file = isPath ? name : wxDynamicLibrary::CanonicalizeName(name);
    // dlopen's own search (LD_LIBRARY_PATH, the cache, the system folders)
    // never looks in the working directory.
    wxLogNull quiet;
    return library.Load(file, wxDL_DEFAULT | wxDL_QUIET);
}
