#include "platform/library_loader.h"

#include <wx/dynlib.h>
#include <wx/filename.h>

#include <windows.h>

#include <vector>

#ifndef LOAD_LIBRARY_SEARCH_APPLICATION_DIR
#define LOAD_LIBRARY_SEARCH_APPLICATION_DIR 0x00000200
#endif
#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

namespace {

wxString ProgramFolder() {
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size()) return wxString();
    return wxFileName(wxString(buffer.data(), length)).GetPath();
}

wxString SystemFolder() {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    const UINT length = GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
    if (length == 0 || length >= buffer.size()) return wxString();
    return wxString(buffer.data(), length);
}

// By full path, so that no other folder is searched.
HMODULE LoadFromFolder(const wxString& folder, const wxString& file) {
    if (folder.empty()) return nullptr;
    const wxString path = wxFileName(folder, file).GetFullPath();
    return LoadLibraryExW(path.wc_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

bool LoadMpusbLibrary(wxDynamicLibrary& library, const wxString& name) {
    const bool isPath = name.find_first_of(L"\\/:") != wxString::npos;
    const wxString file = isPath ? name : wxDynamicLibrary::CanonicalizeName(name);

    HMODULE module = nullptr;
    if (isPath) {
        module = LoadLibraryExW(file.wc_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    } else {
        // The program's folder and the system folder only, never the working
        // directory, where anyone could leave a library of the same name. (The
        // whole process searches only these two from its start as well:
        // windows_startup/dll_search_limit.cpp. This load keeps its own
        // flags, so that it holds on a Windows without that limit too.)
        module = LoadLibraryExW(file.wc_str(), nullptr,
                                LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!module && GetLastError() == ERROR_INVALID_PARAMETER) {
            // A Windows without these search flags: the same two folders by full path.
            module = LoadFromFolder(ProgramFolder(), file);
            if (!module) module = LoadFromFolder(SystemFolder(), file);
        }
    }
    if (!module) return false;
    library.Attach(module);
    return true;
}

wxString LibrarySearchHint(const wxString& name) {
    const wxString file = wxDynamicLibrary::CanonicalizeName(name);
    return wxString::Format(
        "%s was looked for in this program's folder (%s) and in the system folder (%s), never in the working "
        "folder: put it into the program's folder.",
        file, ProgramFolder(), SystemFolder());
}
