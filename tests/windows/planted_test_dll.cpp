// A DLL of a name no system and no toolkit uses, planted by the tests under
// wine in a working folder (dll_search_test.sh). Never shipped.

#include <windows.h>

extern "C" __declspec(dllexport) int PlantedTestMarker() {
    return 1;
}
