#pragma once
// The descriptors the emulated bootloader shows to the host, in the byte
// layout gadgetfs expects on its control file and on each endpoint file.

#include <cstdint>
#include <vector>

namespace boot_gadget {

constexpr std::uint16_t VENDOR_ID = 0x04d8;
constexpr std::uint16_t PRODUCT_ID = 0x000b;
constexpr std::uint8_t OUT_ENDPOINT = 0x01;
constexpr std::uint8_t IN_ENDPOINT = 0x81;
constexpr std::uint16_t PACKET_SIZE = 64;
constexpr std::uint8_t CONFIGURATION_VALUE = 1;

// Tag 0, the full-speed configuration (one interface, bulk 0x01 OUT and 0x81
// IN), then the device descriptor. There is no high-speed configuration: a
// 64-byte bulk endpoint is only valid at full speed, so the device stays there.
std::vector<std::uint8_t> DeviceConfigurationBlob();

// Tag 1, then the full-speed endpoint descriptor for `address`.
std::vector<std::uint8_t> EndpointConfigurationBlob(std::uint8_t address);

}  // namespace boot_gadget
