// A USB library with one device whose reads report one byte more than was
// asked for (without writing it), as a misbehaving driver might. The
// connector must not take such an answer as a good one.

#include <cstdint>

namespace {
int fakePipe = 0;
}

extern "C" {

std::uint32_t _MPUSBGetDLLVersion() {
    return 1;
}

std::uint32_t _MPUSBGetDeviceCount(const char*) {
    return 1;
}

void* _MPUSBOpen(std::uint32_t, const char*, const char*, std::uint32_t, std::uint32_t) {
    return &fakePipe;
}

std::uint32_t _MPUSBWrite(void*, const void*, std::uint32_t length, std::uint32_t* written, std::uint32_t) {
    *written = length;
    return 1;
}

std::uint32_t _MPUSBRead(void*, void*, std::uint32_t length, std::uint32_t* received, std::uint32_t) {
    *received = length + 1;
    return 1;
}

std::uint32_t _MPUSBReadInt(void*, void*, std::uint32_t length, std::uint32_t* received, std::uint32_t) {
    *received = length + 1;
    return 1;
}

std::int32_t _MPUSBClose(void*) {
    return 1;
}

}  // extern "C"
