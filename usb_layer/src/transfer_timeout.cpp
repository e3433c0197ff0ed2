/*
 * Converts callers' time-outs into libusb's, with a cap for drains.
 */
#include "transfer_timeout.h"

namespace usb_layer {

unsigned int LibusbTimeout(std::uint32_t timeoutMs) {
    if (timeoutMs == 0xFFFFFFFFu) {
        return 0;
    }
    if (timeoutMs == 0) {
        return 1;
    }
    return timeoutMs;
}

unsigned int DrainTimeout(std::uint32_t timeoutMs) {
    const unsigned int timeout = LibusbTimeout(timeoutMs);
    // No limit arrives here as 0 and needs its own test: 0xFFFFFFFF gives 100, 0 gives 1, 30 stays
    // 30.
    return (timeout == 0 || timeout > DRAIN_LIMIT_MS) ? DRAIN_LIMIT_MS : timeout;
}

}  // namespace usb_layer
