#include "platform/library_loader.h"

#include <wx/arrstr.h>
#include <wx/dynlib.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

LibraryLoad LoadMpusbLibrary(wxDynamicLibrary& library, const wxString& name) {
    const bool isPath = name.find(wxFileName::GetPathSeparator()) != wxString::npos;
    const wxString file = isPath ? name : wxDynamicLibrary::CanonicalizeName(name);
    // dlopen's own search (LD_LIBRARY_PATH, this program's RUNPATH, the
    // cache, the system folders) never looks in the working directory. It is
    // called here rather than through the toolkit: the RUNPATH searched is
    // the caller's, and the installed program's RUNPATH names the folder of
    // the installed library, which a call from inside the toolkit's own
    // library would not see.
    void* handle = dlopen(file.fn_str(), RTLD_NOW);
    if (!handle) return LibraryLoad{};
    library.Attach(handle);
    return LibraryLoad{true, wxString()};
}

const char* LibrarySearchHelp() {
    return "The USB library mpusbapi is found through the system's library search.\n";
}

namespace {

// This program's RUNPATH as written into it ("$ORIGIN/../lib/drevlin"), or
// empty. Read from its own dynamic section, which the loader has relocated.
wxString OwnRunpath() {
    void* self = dlopen(nullptr, RTLD_NOW);
    link_map* program = nullptr;
    const char* strings = nullptr;
    const ElfW(Dyn)* runpath = nullptr;
    if (self && dlinfo(self, RTLD_DI_LINKMAP, &program) == 0 && program) {
        for (const ElfW(Dyn)* entry = program->l_ld; entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(entry->d_un.d_ptr);
            if (entry->d_tag == DT_RUNPATH) runpath = entry;
        }
    }
    wxString text;
    if (strings && runpath) text = wxString::FromUTF8(strings + runpath->d_un.d_val);
    if (self) dlclose(self);
    return text;
}

// A RUNPATH's folders as the loader searches them: $ORIGIN is the folder of
// the program's file; ".." and "." are resolved for reading.
wxArrayString RunpathFolders(const wxString& runpath) {
    wxString origin;
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", target.data(), target.size() - 1);
    if (length > 0)
        origin = wxFileName(wxString::FromUTF8(target.data(), static_cast<std::size_t>(length))).GetPath();

    wxArrayString folders;
    for (wxString folder : wxSplit(runpath, ':', '\0')) {
        if (folder.empty()) continue;
        folder.Replace("${ORIGIN}", origin);
        folder.Replace("$ORIGIN", origin);
        wxFileName name = wxFileName::DirName(folder);
        name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        folders.Add(name.GetPath());
    }
    return folders;
}

}  // namespace

wxString LibrarySearchHint(const wxString& name) {
    const wxString file = wxDynamicLibrary::CanonicalizeName(name);
    wxString variable;
    if (!wxGetEnv("LD_LIBRARY_PATH", &variable) || variable.empty()) variable = "not set";
    const wxArrayString runpath = RunpathFolders(OwnRunpath());

    wxString hint = wxString::Format("%s was looked for in LD_LIBRARY_PATH (%s), ", file, variable);
    if (!runpath.empty())
        hint += wxString::Format("in this program's RUNPATH folder %s ", wxJoin(runpath, ':', '\0'));
    hint += "and in the system's library folders: name its folder in LD_LIBRARY_PATH";
    if (!runpath.empty()) hint += wxString::Format(" or install it into %s", runpath[0]);
    return hint + ".";
}

wxArrayString LibrarySearchFolders() {
    wxString variable;
    wxArrayString folders;
    if (wxGetEnv("LD_LIBRARY_PATH", &variable)) folders = wxSplit(variable, ':', '\0');
    for (const wxString& folder : RunpathFolders(OwnRunpath())) folders.Add(folder);
    return folders;
}

wxString LoadedLibraryPath(const wxDynamicLibrary& library) {
    link_map* map = nullptr;
    if (!library.GetLibHandle() || dlinfo(library.GetLibHandle(), RTLD_DI_LINKMAP, &map) != 0 || !map ||
        !map->l_name)
        return wxString();
    // The loader keeps the name it found the file by, relative where
    // LD_LIBRARY_PATH named a relative folder.
    char resolved[PATH_MAX];
    return wxString::FromUTF8(realpath(map->l_name, resolved) ? resolved : map->l_name);
}
