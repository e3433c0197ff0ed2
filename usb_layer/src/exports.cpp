// The seven entry points the firmware updater resolves by name, wired to
// the pipe table over libusb. Calls are serialised by one lock.

#include "libusb_backend.h"
#include "pipe_table.h"
#include "version.h"

#include <cerrno>
#include <cstdint>
#include <mutex>

#define MPUSB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Library {
    std::mutex lock;
    usb_layer::LibusbBackend backend;
    // Declared after the backend, so destroyed first: closing the pipes left
    // open at unload still has libusb to talk to.
    usb_layer::PipeTable pipes{backend};
};

Library& TheLibrary() {
    static Library instance;
    return instance;
}

void* const INVALID_HANDLE = reinterpret_cast<void*>(~std::uintptr_t{0});

usb_layer::PipeId PipeOf(void* handle) {
    return reinterpret_cast<usb_layer::PipeId>(handle);
}

// Non-zero on success; on failure 0 with errno set.
std::uint32_t Report(int error) {
    if (error != 0) {
        errno = error;
        return 0;
    }
    return 1;
}

}  // namespace

MPUSB_EXPORT std::uint32_t _MPUSBGetDLLVersion(void) {
    return usb_layer::LIBRARY_VERSION;
}

MPUSB_EXPORT std::uint32_t _MPUSBGetDeviceCount(const char* vidPid) {
    Library& lib = TheLibrary();
    std::lock_guard<std::mutex> guard(lib.lock);
    std::uint32_t count = 0;
    // errno 0 tells "no device" apart from a failed count, which also gives 0.
    errno = lib.pipes.CountDevices(vidPid, count);
    return count;
}

MPUSB_EXPORT void* _MPUSBOpen(std::uint32_t instance, const char* vidPid, const char* endpoint,
                              std::uint32_t direction, std::uint32_t /*reserved*/) {
    Library& lib = TheLibrary();
    std::lock_guard<std::mutex> guard(lib.lock);
    usb_layer::PipeId pipe = 0;
    const int error = lib.pipes.Open(instance, vidPid, endpoint, direction, pipe);
    if (error != 0) {
        errno = error;
        return INVALID_HANDLE;
    }
    return reinterpret_cast<void*>(pipe);
}

MPUSB_EXPORT std::uint32_t _MPUSBWrite(void* handle, const void* data, std::uint32_t length,
                                       std::uint32_t* written, std::uint32_t timeoutMs) {
    Library& lib = TheLibrary();
    std::lock_guard<std::mutex> guard(lib.lock);
    std::uint32_t count = 0;
    const int error = lib.pipes.Write(PipeOf(handle), data, length, count, timeoutMs);
    if (written != nullptr) {
        *written = count;
    }
    return Report(error);
}

MPUSB_EXPORT std::uint32_t _MPUSBRead(void* handle, void* data, std::uint32_t length, std::uint32_t* received,
                                      std::uint32_t timeoutMs) {
    Library& lib = TheLibrary();
    std::lock_guard<std::mutex> guard(lib.lock);
    std::uint32_t count = 0;
    const int error = lib.pipes.Read(PipeOf(handle), data, length, count, timeoutMs);
    if (received != nullptr) {
        *received = count;
    }
    return Report(error);
}

// The same read: transfers always take the type the endpoint declares
// (bulk on the bootloader), which Linux insists on anyway.
MPUSB_EXPORT std::uint32_t _MPUSBReadInt(void* handle, void* data, std::uint32_t length,
                                         std::uint32_t* received, std::uint32_t timeoutMs) {
    return _MPUSBRead(handle, data, length, received, timeoutMs);
}

MPUSB_EXPORT std::int32_t _MPUSBClose(void* handle) {
    Library& lib = TheLibrary();
    std::lock_guard<std::mutex> guard(lib.lock);
    return static_cast<std::int32_t>(Report(lib.pipes.Close(PipeOf(handle))));
}
