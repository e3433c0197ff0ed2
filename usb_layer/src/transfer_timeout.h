// Time-outs as callers give them, turned into what libusb takes.
#pragma once

#include <cstdint>

namespace usb_layer {

// Callers count in milliseconds with 0xFFFFFFFF meaning "wait for ever";
// libusb takes 0 as "wait for ever". So 0xFFFFFFFF becomes 0, and a
// requested 0 becomes 1 ms so that it never blocks for good.
unsigned int LibusbTimeout(std::uint32_t timeoutMs);

// How long a read of length 0 waits for an answer it will throw away:
// the caller's time-out, but at most DRAIN_LIMIT_MS.
constexpr unsigned int DRAIN_LIMIT_MS = 100;
unsigned int DrainTimeout(std::uint32_t timeoutMs);

}  // namespace usb_layer
