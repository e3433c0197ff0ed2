#include "platform/library_loader.h"

#include <wx/dynlib.h>
#include <wx/filename.h>

#include <dlfcn.h>

bool LoadMpusbLibrary(wxDynamicLibrary& library, const wxString& name) {
    const bool isPath = name.find(wxFileName::GetPathSeparator()) != wxString::npos;
    const wxString file = isPath ? name : wxDynamicLibrary::CanonicalizeName(name);
    // dlopen's own search (LD_LIBRARY_PATH, this program's RUNPATH, the
    // cache, the system folders) never looks in the working directory. It is
    // called here rather than through the toolkit: the RUNPATH searched is
    // the caller's, and the installed program's RUNPATH names the folder of
    // the installed library, which a call from inside the toolkit's own
    // library would not see.
    void* handle = dlopen(file.fn_str(), RTLD_NOW);
    if (!handle) return false;
    library.Attach(handle);
    return true;
}
