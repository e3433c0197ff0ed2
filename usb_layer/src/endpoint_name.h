// Endpoint names "\MCHP_EPn" and the USB endpoint address they stand for.
#pragma once

#include <cstdint>

namespace usb_layer {

enum class PipeDirection : std::uint32_t { Out = 0, In = 1 };

// "\MCHP_EP1" with direction Out gives 0x01, with In 0x81. The number is
// 1 to 15 (endpoint 0 is the control pipe); the prefix ignores case.
// Returns false for a null or malformed name or an unknown direction.
bool EndpointAddress(const char* name, std::uint32_t direction, std::uint8_t& address);

}  // namespace usb_layer
