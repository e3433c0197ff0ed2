#pragma once
// The built USB library loaded by path, as the updater loads it by name, with
// its seven entry points.

#include <cstdint>
#include <string>

namespace bench {

void* const INVALID_PIPE = reinterpret_cast<void*>(~std::uintptr_t{0});
constexpr char BOOT_SELECTOR[] = "vid_04d8&pid_000b";
constexpr char ENDPOINT[] = "\\MCHP_EP1";

struct MpusbLibrary {
    std::uint32_t (*getDllVersion)();
    std::uint32_t (*getDeviceCount)(const char*);
    void* (*open)(std::uint32_t, const char*, const char*, std::uint32_t, std::uint32_t);
    std::uint32_t (*write)(void*, const void*, std::uint32_t, std::uint32_t*, std::uint32_t);
    std::uint32_t (*read)(void*, void*, std::uint32_t, std::uint32_t*, std::uint32_t);
    std::uint32_t (*readInt)(void*, void*, std::uint32_t, std::uint32_t*, std::uint32_t);
    std::int32_t (*close)(void*);
};

// Empty on success, else why the library or an entry point is missing.
std::string LoadMpusbLibrary(const char* path, MpusbLibrary& library);

}  // namespace bench
