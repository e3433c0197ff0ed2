/*
 * Loads the USB library from a path and fills a table of function pointers from its exported
 * names. The error text alone carries the outcome, and empty means success.
 */
#include "mpusb_library.h"

#include <dlfcn.h>

namespace bench {

namespace {

// Leaves the error untouched when the symbol is found.
template <typename F>
bool Resolve(void* handle, const char* name, F& function, std::string& error) {
    function = reinterpret_cast<F>(dlsym(handle, name));
    if (function == nullptr) error = std::string("missing ") + name;
    return function != nullptr;
}

}  // namespace

std::string LoadMpusbLibrary(const char* path, MpusbLibrary& library) {
    // Stays loaded for the test process: the tests share one library, as the
    // updater's two connections do.
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return dlerror();
    std::string error;
    // The && chain stops at the first missing name, so the error names that one and the later
    // pointers are not set.
    Resolve(handle, "_MPUSBGetDLLVersion", library.getDllVersion, error) &&
        Resolve(handle, "_MPUSBGetDeviceCount", library.getDeviceCount, error) &&
        Resolve(handle, "_MPUSBOpen", library.open, error) &&
        Resolve(handle, "_MPUSBWrite", library.write, error) &&
        Resolve(handle, "_MPUSBRead", library.read, error) &&
        Resolve(handle, "_MPUSBReadInt", library.readInt, error) &&
        Resolve(handle, "_MPUSBClose", library.close, error);
    return error;
}

}  // namespace bench
