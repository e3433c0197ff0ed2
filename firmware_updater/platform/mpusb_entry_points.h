#pragma once
// The seven entry points of the mpusbapi library, resolved by name. One
// process-wide table, shared by all connectors and rewritten by every
// successful binding.

#include <cstdint>

// The library's functions use the C calling convention. It matters in a
// 32-bit Windows process, where it is not the only one: a __cdecl function
// is exported under its name with no "@<bytes>" suffix, as the library's are.
#if defined(_WIN32) && !defined(_WIN64)
#define MPUSB_CALL __cdecl
#else
#define MPUSB_CALL
#endif

struct MpusbEntryPoints {
    using GetDLLVersionFn = std::uint32_t(MPUSB_CALL*)();
    using GetDeviceCountFn = std::uint32_t(MPUSB_CALL*)(const char* vidPid);
    using OpenFn = void*(MPUSB_CALL*)(std::uint32_t instance, const char* vidPid, const char* endpoint,
                                      std::uint32_t direction, std::uint32_t reserved);
    using WriteFn = std::uint32_t(MPUSB_CALL*)(void* handle, const void* data, std::uint32_t length,
                                               std::uint32_t* written, std::uint32_t timeoutMs);
    using ReadFn = std::uint32_t(MPUSB_CALL*)(void* handle, void* data, std::uint32_t length,
                                              std::uint32_t* received, std::uint32_t timeoutMs);
    using CloseFn = std::int32_t(MPUSB_CALL*)(void* handle);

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
