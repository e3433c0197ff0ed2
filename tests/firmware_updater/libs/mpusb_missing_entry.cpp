// A USB library that lacks _MPUSBReadInt and exports the other six entry
// points. The connector must refuse to bind it, and so must never call it:
// every call is noted in the file named by MPUSB_SIM_LOG, and it would report
// one device and open pipes, so that a call slipping through shows.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Note(const char* call) {
    const char* path = std::getenv("MPUSB_SIM_LOG");
    if (!path) return;
    if (std::FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "%s\n", call);
        std::fclose(log);
    }
}

int fakePipe = 0;

}  // namespace

extern "C" {

std::uint32_t _MPUSBGetDLLVersion() {
    Note("GetDLLVersion");
    return 1;
}

std::uint32_t _MPUSBGetDeviceCount(const char*) {
    Note("GetDeviceCount");
    return 1;
}

void* _MPUSBOpen(std::uint32_t, const char*, const char*, std::uint32_t direction, std::uint32_t) {
    Note(direction == 0 ? "Open 0" : "Open 1");
    return &fakePipe;
}

std::uint32_t _MPUSBWrite(void*, const void*, std::uint32_t length, std::uint32_t* written, std::uint32_t) {
    Note("Write");
    *written = length;
    return 1;
}

std::uint32_t _MPUSBRead(void*, void*, std::uint32_t length, std::uint32_t* received, std::uint32_t) {
    Note("Read");
    *received = length;
    return 1;
}

std::int32_t _MPUSBClose(void*) {
    Note("Close");
    return 1;
}

}  // extern "C"
