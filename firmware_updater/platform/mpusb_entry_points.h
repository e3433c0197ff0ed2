#pragma once
// The seven entry points of the mpusbapi library, resolved by name. One
// process-wide table, shared by all connectors and rewritten by every
// successful binding.

#include <cstdint>

struct MpusbEntryPoints {
    using GetDLLVersionFn = std::uint32_t (*)();
    using GetDeviceCountFn = std::uint32_t (*)(const char* vidPid);
    using OpenFn = void* (*)(std::uint32_t instance, const char* vidPid, const char* endpoint,
                             std::uint32_t direction, std::uint32_t reserved);
    using WriteFn = std::uint32_t (*)(void* handle, const void* data, std::uint32_t length,
                                      std::uint32_t* written, std::uint32_t timeoutMs);
    using ReadFn = std::uint32_t (*)(void* handle, void* data, std::uint32_t length, std::uint32_t* received,
                                     std::uint32_t timeoutMs);
    using CloseFn = std::int32_t (*)(void* handle);

    GetDLLVersionFn getDLLVersion = nullptr;
    GetDeviceCountFn getDeviceCount = nullptr;
    OpenFn open = nullptr;
    WriteFn write = nullptr;
    ReadFn read = nullptr;
    ReadFn readInt = nullptr;
    CloseFn close = nullptr;
};

// The process-wide table.
MpusbEntryPoints& MpusbApi();
