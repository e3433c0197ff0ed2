#pragma once
// The built USB library loaded by path, as the updater loads it by name, with
// its seven entry points.

#include <cstdint>
#include <string>

namespace bench {

void* const kInvalidPipe = reinterpret_cast<void*>(~std::uintptr_t{0});
constexpr char kBootSelector[] = "vid_04d8&pid_000b";
constexpr char kEndpoint[] = "\\MCHP_EP1";

struct MpusbLibrary {
    std::uint32_t (*GetDLLVersion)();
    std::uint32_t (*GetDeviceCount)(const char*);
    void* (*Open)(std::uint32_t, const char*, const char*, std::uint32_t, std::uint32_t);
    std::uint32_t (*Write)(void*, const void*, std::uint32_t, std::uint32_t*, std::uint32_t);
    std::uint32_t (*Read)(void*, void*, std::uint32_t, std::uint32_t*, std::uint32_t);
    std::uint32_t (*ReadInt)(void*, void*, std::uint32_t, std::uint32_t*, std::uint32_t);
    std::int32_t (*Close)(void*);
};

// Empty on success, else why the library or an entry point is missing.
std::string LoadMpusbLibrary(const char* path, MpusbLibrary& library);

}  // namespace bench
