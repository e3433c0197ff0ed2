// A USB library with one bootloader attached that this user may not open, as
// the real library behaves without the udev rule: the device is counted, and
// every open fails with EACCES.

#include <cerrno>
#include <cstdint>

extern "C" {

std::uint32_t _MPUSBGetDLLVersion() {
    return 1;
}

std::uint32_t _MPUSBGetDeviceCount(const char*) {
    return 1;
}

void* _MPUSBOpen(std::uint32_t, const char*, const char*, std::uint32_t, std::uint32_t) {
    errno = EACCES;
    return reinterpret_cast<void*>(~static_cast<std::uintptr_t>(0));
}

std::uint32_t _MPUSBWrite(void*, const void*, std::uint32_t, std::uint32_t*, std::uint32_t) {
    errno = EBADF;
    return 0;
}

std::uint32_t _MPUSBRead(void*, void*, std::uint32_t, std::uint32_t*, std::uint32_t) {
    errno = EBADF;
    return 0;
}

std::uint32_t _MPUSBReadInt(void*, void*, std::uint32_t, std::uint32_t*, std::uint32_t) {
    errno = EBADF;
    return 0;
}

std::int32_t _MPUSBClose(void*) {
    errno = EBADF;
    return 0;
}

}  // extern "C"
