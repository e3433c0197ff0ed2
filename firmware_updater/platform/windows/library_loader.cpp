#include "platform/library_loader.h"

#include "platform/windows/pe_machine.h"

#include <wx/dynlib.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <windows.h>

#include <vector>

namespace {

wxString ProgramFolder() {
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A result that fills the buffer means the path was cut off, so it counts as a failure, like
    // zero.
    if (length == 0 || length >= buffer.size()) return wxString();
    return wxFileName(wxString(buffer.data(), length)).GetPath();
}

// The system folder as this process sees it: a 32-bit program on a 64-bit
// Windows asking for System32 gets SysWOW64 (the file system redirector), so
// that is the folder named to the user.
wxString SystemFolder() {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    BOOL underWow64 = FALSE;
    UINT length = 0;
    if (IsWow64Process(GetCurrentProcess(), &underWow64) && underWow64)
        length = GetSystemWow64DirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
    else
        length = GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
    if (length == 0 || length >= buffer.size()) return wxString();
    return wxString(buffer.data(), length);
}

// By full path, so that no other folder is searched.
HMODULE LoadFromFolder(const wxString& folder, const wxString& file) {
    // Without this check an empty folder would leave a bare file name, which Windows would look up
    // along its default search path.
    if (folder.empty()) return nullptr;
    const wxString path = wxFileName(folder, file).GetFullPath();
    return LoadLibraryExW(path.wc_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Why the library `file` did not load with the system's error `error`: the
// first of the files the loader looked at that exists is read, as the loader
// took it. `isPath`: the library was named by its path, not searched for.
wxString FailureReason(const std::vector<wxString>& candidates, bool isPath, const wxString& file,
                       DWORD error) {
    for (const wxString& path : candidates) {
        const PeFile pe = ReadPeFile(path);
        if (pe.kind == PeFileKind::Missing) continue;
        if (pe.kind == PeFileKind::Pe && pe.machine != OwnPeMachine())
            return wxString::Format("%s is a %s library, and this program is %s: it needs a %s %s.", path,
                                    PeMachineName(pe.machine), PeMachineName(OwnPeMachine()),
                                    PeMachineName(OwnPeMachine()), file);
        if (pe.kind == PeFileKind::NotPe) return wxString::Format("%s is not a Windows library.", path);
        return wxString::Format("%s could not be loaded: %s (error %lu).", path, wxSysErrorMsgStr(error),
                                static_cast<unsigned long>(error));
    }
    if (isPath) return wxString::Format("There is no file %s.", candidates.empty() ? file : candidates[0]);
    return wxString::Format("There is no %s in this program's folder (%s) or in the system folder (%s).",
                            file, ProgramFolder(), SystemFolder());
}

}  // namespace

LibraryLoad LoadMpusbLibrary(wxDynamicLibrary& library, const wxString& name) {
    const bool isPath = name.find_first_of(L"\\/:") != wxString::npos;
    const wxString file = isPath ? name : wxDynamicLibrary::CanonicalizeName(name);

    HMODULE module = nullptr;
    DWORD error = 0;
    if (isPath) {
        module = LoadLibraryExW(file.wc_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        error = GetLastError();
    } else {
        // The program's folder and the system folder only, never the working
        // directory, where anyone could leave a library of the same name. (The
        // whole process searches only these two from its start as well:
        // windows_startup/dll_search_limit.cpp. This load keeps its own
        // flags, so that it holds on a Windows without that limit too.)
        module = LoadLibraryExW(file.wc_str(), nullptr,
                                LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
        error = GetLastError();
        if (!module && error == ERROR_INVALID_PARAMETER) {
            // A Windows without these search flags: the same two folders by full path.
            module = LoadFromFolder(ProgramFolder(), file);
            error = GetLastError();
            if (!module) {
                module = LoadFromFolder(SystemFolder(), file);
                error = GetLastError();
            }
        }
    }
    if (!module) {
        // The files the loader looked at, in its order; a folder that could
        // not be named is left out (never the working folder in its place).
        std::vector<wxString> searched;
        if (isPath) {
            searched.push_back(wxFileName(file).GetFullPath());
        } else {
            for (const wxString& folder : {ProgramFolder(), SystemFolder()})
                if (!folder.empty()) searched.push_back(wxFileName(folder, file).GetFullPath());
        }
        const wxString shownName = isPath ? wxFileName(file).GetFullName() : file;
        return LibraryLoad{false, FailureReason(searched, isPath, shownName, error)};
    }
    library.Attach(module);
    return LibraryLoad{true, wxString()};
}

wxString LibrarySearchHint(const wxString& name) {
    const wxString file = wxDynamicLibrary::CanonicalizeName(name);
    return wxString::Format(
        "%s was looked for in this program's folder (%s) and in the system folder (%s), never in the working "
        "folder: put the %s %s of the device's driver package into the program's folder.",
        file, ProgramFolder(), SystemFolder(), PeMachineName(OwnPeMachine()), file);
}

wxArrayString LibrarySearchFolders() {
    wxArrayString folders;
    folders.Add(ProgramFolder());
    folders.Add(SystemFolder());
    return folders;
}

const char* LibrarySearchHelp() {
#ifdef _WIN64
    return "The USB library mpusbapi.dll is loaded only from this program's folder or from\n"
           "the system folder (System32); it must be a 64-bit library, as this program is.\n";
#else
    return "The USB library mpusbapi.dll is loaded only from this program's folder or from\n"
           "the system folder (SysWOW64 on a 64-bit Windows, System32 on a 32-bit one); it\n"
           "must be a 32-bit library, as this program is.\n";
#endif
}

wxString LoadedLibraryPath(const wxDynamicLibrary& library) {
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(library.GetLibHandle()), buffer.data(),
                                            static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size()) return wxString();
    return wxString(buffer.data(), length);
}
