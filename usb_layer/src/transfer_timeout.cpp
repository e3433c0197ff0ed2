/*
 * Converts callers' time-outs for libusb and caps those of draining reads.
 */
#include "transfer_timeout.h"

namespace usb_layer {

unsigned int libusbTimeout(std::uint32_t timeoutMs) {
    if (timeoutMs == 0xFFFFFFFFu) {
        return 0;
    }
    if (timeoutMs == 0) {
        return 1;
    }
    return timeoutMs;
}

unsigned int drainTimeout(std::uint32_t timeoutMs) {
    const unsigned int timeout = libusbTimeout(timeoutMs);
    // An unlimited 0 takes the cap too: 0xFFFFFFFF and 5000 give 100, 0 gives 1.
    return (timeout == 0 || timeout > kDrainLimitMs) ? kDrainLimitMs : timeout;
}

}  // namespace usb_layer
