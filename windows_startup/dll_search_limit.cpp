// Every Windows program of the package links this file: before main() (a
// constructor of the highest priority the compiler grants, ahead of the
// toolkit's static objects), the process's DLL search is limited to the
// system folder and the program's own folder. Windows' default search also
// looks in the working folder, where the user's files are kept and where a
// DLL of a name the toolkit or the system loads on demand (a theme, a rich
// edit control, a printer driver's helper) could have been left. drevlin's
// loader of mpusbapi.dll keeps its own restriction to the same two folders
// (firmware_updater/platform/windows/library_loader.cpp).
//
// SetDefaultDllDirectories came with Windows 8 (and an update of Windows 7):
// looked up at run time, so that a system without it still starts the
// program, with its own search order.

#include <windows.h>

namespace {

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);

__attribute__((constructor(101))) void LimitDllSearch() {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (!kernel) return;
    // A function pointer of another type: the cast through a generic one
    // keeps the compiler's cast check quiet.
    const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDefaultDllDirectories)
        setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
}

}  // namespace
