#include "device_clock.h"
#include "sim_export.h"

#include <atomic>

namespace sim {

namespace {

std::atomic<std::uint64_t> latencyNs{0};
std::atomic<std::uint64_t> bookkeepingNs{0};

}  // namespace

DeviceClockScope::DeviceClockScope(DeviceClockPart part)
    : m_part(part), m_start(std::chrono::steady_clock::now()) {}

DeviceClockScope::~DeviceClockScope() {
    const auto spent =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_start);
    (m_part == DeviceClockPart::Latency ? latencyNs : bookkeepingNs) +=
        static_cast<std::uint64_t>(spent.count());
}

}  // namespace sim

// Not one of the USB library's entry points: only the simulated device has
// it. Either pointer may be null.
SIM_EXPORT void SIM_CALL _MPUSBSimDeviceTime(std::uint64_t* latency, std::uint64_t* bookkeeping) {
    if (latency) *latency = sim::latencyNs.load();
    if (bookkeeping) *bookkeeping = sim::bookkeepingNs.load();
}
