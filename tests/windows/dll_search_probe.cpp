// Asks the system's loader for a DLL by its bare name, as the toolkit and
// the system do for what they load on demand, and says whether it came:
// "loaded <path>" or "not loaded (error N)". Built twice for the tests under
// wine (dll_search_test.sh): once linked with the programs' start-up DLL
// search limit, once without it. Never shipped.

#include <windows.h>

#include <cstdio>

int main() {
    const HMODULE module = LoadLibraryW(L"planted_test.dll");
    if (!module) {
        std::printf("not loaded (error %lu)\n", GetLastError());
        return 1;
    }
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    std::printf("loaded %ls\n", path);
    return 0;
}
