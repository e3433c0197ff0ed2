#include "platform/library_loader.h"

#include <wx/dynlib.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <windows.h>

#include <cstdint>
#include <vector>

#ifndef LOAD_LIBRARY_SEARCH_APPLICATION_DIR
#define LOAD_LIBRARY_SEARCH_APPLICATION_DIR 0x00000200
#endif
#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

namespace {

wxString OwnPath() {
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size()) return wxString();
    return wxString(buffer.data(), length);
}

wxString ProgramFolder() {
    const wxString path = OwnPath();
    return path.empty() ? wxString() : wxFileName(path).GetPath();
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

constexpr std::size_t PE_OFFSET_FIELD = 0x3C;  // e_lfanew in the DOS header
constexpr std::uint16_t MACHINE_I386 = 0x014C;
constexpr std::uint16_t MACHINE_AMD64 = 0x8664;
constexpr std::uint16_t MACHINE_ARM64 = 0xAA64;

// The Machine field of a PE file's header; 0 when the file is none.
std::uint16_t PeMachine(const wxString& path) {
    wxLogNull quiet;
    wxFFile file(path, "rb");
    unsigned char dos[PE_OFFSET_FIELD + 4] = {};
    if (!file.IsOpened() || file.Read(dos, sizeof dos) != sizeof dos || dos[0] != 'M' || dos[1] != 'Z')
        return 0;
    const std::uint32_t peOffset = dos[PE_OFFSET_FIELD] | dos[PE_OFFSET_FIELD + 1] << 8 |
                                   dos[PE_OFFSET_FIELD + 2] << 16 |
                                   static_cast<std::uint32_t>(dos[PE_OFFSET_FIELD + 3]) << 24;
    unsigned char header[6] = {};
    if (!file.Seek(peOffset) || file.Read(header, sizeof header) != sizeof header) return 0;
    if (header[0] != 'P' || header[1] != 'E' || header[2] != 0 || header[3] != 0) return 0;
    return static_cast<std::uint16_t>(header[4] | header[5] << 8);
}

wxString MachineName(std::uint16_t machine) {
    switch (machine) {
        case MACHINE_I386:
            return "32-bit (x86)";
        case MACHINE_AMD64:
            return "64-bit (x64)";
        case MACHINE_ARM64:
            return "ARM64";
        default:
            return wxString::Format("machine 0x%04x", machine);
    }
}

}  // namespace

wxString LibraryArchitectureHint(const wxString& name) {
    const wxString file = wxDynamicLibrary::CanonicalizeName(name);
    const wxString path = wxFileName(ProgramFolder(), file).GetFullPath();
    if (ProgramFolder().empty() || !wxFileName::FileExists(path)) return wxString();
    const std::uint16_t library = PeMachine(path);
    const std::uint16_t program = PeMachine(OwnPath());
    if (library == 0 || program == 0 || library == program) return wxString();
    return wxString::Format(
        "%s in this program's folder (%s) is built for %s, this program for %s: put the %s %s "
        "there.",
        file, ProgramFolder(), MachineName(library), MachineName(program), MachineName(program), file);
}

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

wxString LoadedLibraryPath(const wxDynamicLibrary& library) {
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(library.GetLibHandle()), buffer.data(),
                                            static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size()) return wxString();
    return wxString(buffer.data(), length);
}
