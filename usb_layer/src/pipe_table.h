// The pipes the library has handed out, and the work behind each entry
// point. Results are errno values (0 on success); the exported functions
// turn them into the library's return values and errno.
#pragma once

#include "device_session.h"
#include "usb_backend.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <utility>

namespace usb_layer {

// Handles given to callers: never 0, never all bits set, never reused.
using PipeId = std::uintptr_t;

class PipeTable {
public:
    explicit PipeTable(UsbBackend& backend);
    // Closes every pipe still open, as when the library is unloaded.
    ~PipeTable();
    PipeTable(const PipeTable&) = delete;
    PipeTable& operator=(const PipeTable&) = delete;

    // Devices whose vendor and product match the selector, openable or not.
    int countDevices(const char* selector, std::uint32_t& count);

    // Opens a pipe to endpoint `endpoint` of the instance-th matching device
    // (counting from 0); direction 0 is towards the device, 1 from it.
    int open(std::uint32_t instance, const char* selector, const char* endpoint, std::uint32_t direction,
             PipeId& pipe);

    int write(PipeId pipe, const void* data, std::uint32_t length, std::uint32_t& written,
              std::uint32_t timeoutMs);

    // A read of length 0 throws away whatever answer arrives within a short
    // time, so that it cannot turn up as the answer to the next command.
    int read(PipeId pipe, void* data, std::uint32_t length, std::uint32_t& received, std::uint32_t timeoutMs);

    // The last pipe of a device releases its interface and closes it; the
    // last pipe of all shuts the backend down.
    int close(PipeId pipe);

    // How long a transfer that failed with a plain I/O error waits for the
    // kernel to report the device gone (see transferOn).
    void setUnplugSettleTime(std::chrono::milliseconds time) { unplugSettle_ = time; }

    // What the waits of transferOn sleep with (a test counts them).
    void setSleep(std::function<void(std::chrono::milliseconds)> sleep) { sleep_ = std::move(sleep); }

private:
    struct Pipe {
        DeviceSession* session;
        std::uint8_t endpoint;
        std::uint8_t transferType;
    };

    int findDevice(std::uint32_t instance, const char* selector, DeviceKey& key);
    int sessionFor(DeviceKey key, DeviceSession*& session);
    int attachPipe(DeviceSession& session, std::uint8_t endpoint, PipeId& pipe);
    int drain(const Pipe& pipe, std::uint32_t timeoutMs);
    int transferOn(const Pipe& pipe, const Transfer& transfer, int& transferred);
    const Pipe* find(PipeId pipe) const;
    void dropIfUnused(DeviceSession& session);
    void shutdownIfIdle();

    UsbBackend& backend_;
    std::map<DeviceKey, std::unique_ptr<DeviceSession>> sessions_;
    std::map<PipeId, Pipe> pipes_;
    PipeId nextId_ = 1;
    std::chrono::milliseconds unplugSettle_{1000};
    std::function<void(std::chrono::milliseconds)> sleep_ = [](std::chrono::milliseconds time) {
        std::this_thread::sleep_for(time);
    };
};

}  // namespace usb_layer
