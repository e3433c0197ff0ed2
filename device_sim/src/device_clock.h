#pragma once
// How long the simulated device itself has taken since the library was
// loaded: its per-command latency, and its bookkeeping (loading and saving
// the state file, taking packets and handing out answers). A benchmark of
// the updater subtracts this total from its wall time, so that only the
// host's own time remains. Read through the extra entry point
// _MPUSBSimDeviceTime.

#include <chrono>
#include <cstdint>

namespace sim {

enum class DeviceClockPart { Latency, Bookkeeping };

// Adds the time from its construction to its destruction to one part.
class DeviceClockScope {
public:
    explicit DeviceClockScope(DeviceClockPart part);
    ~DeviceClockScope();
    DeviceClockScope(const DeviceClockScope&) = delete;
    DeviceClockScope& operator=(const DeviceClockScope&) = delete;

private:
    DeviceClockPart m_part;
    std::chrono::steady_clock::time_point m_start;
};

}  // namespace sim
