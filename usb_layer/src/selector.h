// Device selector text "vid_XXXX&pid_YYYY".
#pragma once

#include <cstdint>

namespace usb_layer {

struct DeviceSelector {
    std::uint16_t vendorId;
    std::uint16_t productId;
};

// Four hex digits each, letters in either case; nothing before or after.
// Returns false for a null or malformed text.
bool ParseSelector(const char* text, DeviceSelector& selector);

}  // namespace usb_layer
