#pragma once
// The verification compare: what the device gave back against the image it
// is to hold. The update reports the first difference in its error box,
// drevlin-cli verify in its result line.

#include "hex_reader.h"

#include <cstddef>
#include <cstdint>

// The image offset of the first byte where `readBack` differs from
// `expected`; IMAGE_SIZE when the device holds the image.
std::size_t FirstDifference(const ProgramImage& expected, const ProgramImage& readBack);

// The device address of an image offset (0x0700 + offset).
inline std::uint32_t DeviceAddress(std::size_t imageOffset) {
    return static_cast<std::uint32_t>(IMAGE_BASE + imageOffset);
}
