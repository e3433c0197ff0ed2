// Version reported by _MPUSBGetDLLVersion: major in the high 16 bits, minor in the low.
#pragma once

#include <cstdint>

namespace usb_layer {

constexpr std::uint32_t LIBRARY_VERSION = (1u << 16) | 0u;

}  // namespace usb_layer
