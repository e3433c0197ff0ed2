// zorbix-launch.exe, what the Start menu entries start:
//   zorbix-launch.exe plintar|drevlin
// plintar and drevlin keep their files (config.ini, eeprom.dat) in the folder
// they are started in, and a shortcut of a per-machine package cannot name a
// folder of each user's own. This starts the program named by the argument in
// the folder "Zorbix" in the user's documents folder, made on the first start
// with the rights of the documents folder (the user's only). The program is
// the one in this launcher's own folder, by its full path: never one found on
// the search path or in the current folder, and only the names below.

#include <windows.h>

#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

namespace {

const wchar_t* const PROGRAMS[] = {L"plintar", L"drevlin"};
const wchar_t FOLDER_NAME[] = L"Zorbix";
const wchar_t TITLE[] = L"Zorbix Tools";

std::wstring SystemText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring result = length ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    LocalFree(text);
    while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' || result.back() == L' '))
        result.pop_back();
    return result;
}

void Tell(const std::wstring& text, UINT icon) {
    MessageBoxW(nullptr, text.c_str(), TITLE, MB_OK | icon);
}

bool IsKnownProgram(const std::wstring& name) {
    for (const wchar_t* known : PROGRAMS)
        if (name == known) return true;
    return false;
}

// The folder this launcher was started from (the package's program folder).
std::wstring OwnFolder() {
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size()) return std::wstring();
    const std::wstring path(buffer.data(), length);
    const std::wstring::size_type slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// "Zorbix" in the user's documents folder, made when missing. False, with
// the system's error, when there is no such folder and none can be made;
// `folder` then names what was wanted.
bool MakeUserFolder(std::wstring& folder, DWORD& error) {
    PWSTR documents = nullptr;
    const HRESULT found = SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &documents);
    const std::wstring base = SUCCEEDED(found) && documents ? documents : L"";
    CoTaskMemFree(documents);
    if (base.empty()) {
        error = HRESULT_FACILITY(found) == FACILITY_WIN32 ? HRESULT_CODE(found) : ERROR_PATH_NOT_FOUND;
        folder = std::wstring(FOLDER_NAME) + L" in the documents folder";
        return false;
    }
    folder = base + L"\\" + FOLDER_NAME;
    if (CreateDirectoryW(folder.c_str(), nullptr)) return true;
    error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS) return false;
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    error = ERROR_DIRECTORY;  // a file of that name is in the way
    return false;
}

std::wstring CurrentFolder() {
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0 || length >= buffer.size()) return L".";
    return std::wstring(buffer.data(), length);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::wstring name = arguments && count == 2 ? arguments[1] : L"";
    LocalFree(arguments);
    if (!IsKnownProgram(name)) {
        Tell(L"Usage: zorbix-launch.exe plintar|drevlin", MB_ICONERROR);
        return 2;
    }

    const std::wstring programFolder = OwnFolder();
    if (programFolder.empty()) {
        Tell(L"Cannot find the folder of zorbix-launch.exe: " + SystemText(GetLastError()), MB_ICONERROR);
        return 1;
    }
    const std::wstring program = programFolder + L"\\" + name + L".exe";

    std::wstring folder;
    DWORD folderError = 0;
    if (!MakeUserFolder(folder, folderError)) {
        // The program still starts, where the launcher was started; its own
        // messages then report a file it cannot write there.
        const std::wstring here = CurrentFolder();
        Tell(L"Cannot work in the folder " + folder + L": " + SystemText(folderError) + L"\n" + name +
                 L" starts in " + here + L".",
             MB_ICONWARNING);
        folder = here;
    }

    // The command line holds only the program's own path, quoted.
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process)) {
        Tell(L"Cannot start " + program + L": " + SystemText(GetLastError()), MB_ICONERROR);
        return 1;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}
