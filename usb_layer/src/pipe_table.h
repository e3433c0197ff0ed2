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
    int CountDevices(const char* selector, std::uint32_t& count);

    // Opens a pipe to endpoint `endpoint` of the instance-th matching device
    // (counting from 0); direction 0 is towards the device, 1 from it.
    int Open(std::uint32_t instance, const char* selector, const char* endpoint, std::uint32_t direction,
             PipeId& pipe);

    int Write(PipeId pipe, const void* data, std::uint32_t length, std::uint32_t& written,
              std::uint32_t timeoutMs);

    // A read of length 0 throws away whatever answer arrives within a short
    // time, so that it cannot turn up as the answer to the next command.
    int Read(PipeId pipe, void* data, std::uint32_t length, std::uint32_t& received, std::uint32_t timeoutMs);

    // The last pipe of a device releases its interface and closes it; the
    // last pipe of all shuts the backend down.
    int Close(PipeId pipe);

    // How long a transfer that failed with a plain I/O error waits for the
    // kernel to report the device gone (see TransferOn).
    void SetUnplugSettleTime(std::chrono::milliseconds time) { m_unplugSettle = time; }

    // What the waits of TransferOn sleep with (a test counts them).
    void SetSleep(std::function<void(std::chrono::milliseconds)> sleep) { m_sleep = std::move(sleep); }

private:
    struct Pipe {
        DeviceSession* session;
        std::uint8_t endpoint;
        std::uint8_t transferType;
    };

    int FindDevice(std::uint32_t instance, const char* selector, DeviceKey& key);
    int SessionFor(DeviceKey key, DeviceSession*& session);
    int AttachPipe(DeviceSession& session, std::uint8_t endpoint, PipeId& pipe);
    int Drain(const Pipe& pipe, std::uint32_t timeoutMs);
    int TransferOn(const Pipe& pipe, const Transfer& transfer, int& transferred);
    const Pipe* Find(PipeId pipe) const;
    void DropIfUnused(DeviceSession& session);
    void ShutdownIfIdle();

    UsbBackend& m_backend;
    std::map<DeviceKey, std::unique_ptr<DeviceSession>> m_sessions;
    std::map<PipeId, Pipe> m_pipes;
    PipeId m_nextId = 1;
    std::chrono::milliseconds m_unplugSettle{1000};
    std::function<void(std::chrono::milliseconds)> m_sleep = [](std::chrono::milliseconds time) {
        std::this_thread::sleep_for(time);
    };
};

}  // namespace usb_layer
