// The seven entry points the updater resolves by name, with C linkage. Each
// takes the library's one lock, writes its line to the call log and hands
// the work to the bus; failures come back as 0 (or the invalid handle) with
// the reason set the platform's way (errno, or GetLastError on Windows).

#include "bus.h"
#include "call_log.h"
#include "sim_export.h"
#include "system.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace {

constexpr std::uint32_t DLL_VERSION = 0x00010000;  // 1.0
void* const INVALID_HANDLE = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));

std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}

sim::Bus& TheBus() {
    static sim::Bus bus;
    return bus;
}

void Log(const std::string& line) {
    sim::AppendLogLine(TheBus().CurrentSettings().logPath, line);
}

// The error is set last, after the log file's calls could have changed it.
std::uint32_t Result(int error) {
    if (error == 0) return 1;
    sim::SetCallError(error);
    return 0;
}

std::uint32_t ReadCall(const char* name, void* handle, void* data, std::uint32_t length,
                       std::uint32_t* received) {
    std::lock_guard<std::mutex> lock(Lock());
    Log(std::string(name) + " " + std::to_string(length));
    std::size_t got = 0;
    int error = TheBus().Read(handle, data, length, got);
    if (received) *received = static_cast<std::uint32_t>(got);
    return Result(error);
}

}  // namespace

SIM_EXPORT std::uint32_t SIM_CALL _MPUSBGetDLLVersion(void) {
    std::lock_guard<std::mutex> lock(Lock());
    Log("GetDLLVersion");
    return DLL_VERSION;
}

SIM_EXPORT std::uint32_t SIM_CALL _MPUSBGetDeviceCount(const char* vidPid) {
    std::lock_guard<std::mutex> lock(Lock());
    TheBus().Refresh();
    Log("GetDeviceCount");
    return TheBus().DeviceCount(vidPid);
}

SIM_EXPORT void* SIM_CALL _MPUSBOpen(std::uint32_t instance, const char* vidPid, const char* endpoint,
                                     std::uint32_t direction, std::uint32_t /*reserved*/) {
    std::lock_guard<std::mutex> lock(Lock());
    TheBus().Refresh();
    Log("Open " + std::to_string(direction));
    void* handle = nullptr;
    int error = TheBus().Open(instance, vidPid, endpoint, direction, handle);
    if (error == 0) return handle;
    sim::SetCallError(error);
    return INVALID_HANDLE;
}

SIM_EXPORT std::uint32_t SIM_CALL _MPUSBWrite(void* handle, const void* data, std::uint32_t length,
                                              std::uint32_t* written, std::uint32_t /*timeoutMs*/) {
    std::lock_guard<std::mutex> lock(Lock());
    Log(sim::DescribeWrite(data, length));
    int error = TheBus().Write(handle, data, length);
    if (written) *written = error == 0 ? length : 0;
    return Result(error);
}

// Time-outs are not waited for: a missing answer fails the read at once.
SIM_EXPORT std::uint32_t SIM_CALL _MPUSBRead(void* handle, void* data, std::uint32_t length,
                                             std::uint32_t* received, std::uint32_t /*timeoutMs*/) {
    return ReadCall("Read", handle, data, length, received);
}

SIM_EXPORT std::uint32_t SIM_CALL _MPUSBReadInt(void* handle, void* data, std::uint32_t length,
                                                std::uint32_t* received, std::uint32_t /*timeoutMs*/) {
    return ReadCall("ReadInt", handle, data, length, received);
}

SIM_EXPORT std::int32_t SIM_CALL _MPUSBClose(void* handle) {
    std::lock_guard<std::mutex> lock(Lock());
    Log("Close");
    return static_cast<std::int32_t>(Result(TheBus().Close(handle)));
}
