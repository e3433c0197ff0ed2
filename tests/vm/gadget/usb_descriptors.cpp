/*
 * Builds the byte blobs that gadgetfs reads: one for the control file, one for each endpoint file.
 * Small append helpers write fields low byte first, as USB descriptors need, and both builders
 * share the endpoint helper, so an endpoint reads the same in either blob.
 */
#include "usb_descriptors.h"

#include <linux/usb/ch9.h>

namespace boot_gadget {

namespace {

constexpr std::uint8_t VENDOR_SPECIFIC = USB_CLASS_VENDOR_SPEC;

void AppendU16(std::vector<std::uint8_t>& blob, std::uint16_t value) {
    blob.push_back(static_cast<std::uint8_t>(value & 0xFF));
    blob.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The cast keeps only the low byte of each shift, so 1 becomes 01 00 00 00.
void AppendU32(std::vector<std::uint8_t>& blob, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) blob.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendEndpoint(std::vector<std::uint8_t>& blob, std::uint8_t address) {
    blob.insert(blob.end(), {USB_DT_ENDPOINT_SIZE, USB_DT_ENDPOINT, address, USB_ENDPOINT_XFER_BULK});
    AppendU16(blob, PACKET_SIZE);
    blob.push_back(0);  // bInterval: unused for bulk
}

}  // namespace

std::vector<std::uint8_t> DeviceConfigurationBlob() {
    // 9 + 9 + 2 * 7 = 32 bytes: the configuration, its interface and both endpoints, without the
    // tag or the device descriptor. Another descriptor in this group must be added here too.
    constexpr std::uint16_t TOTAL_LENGTH =
        USB_DT_CONFIG_SIZE + USB_DT_INTERFACE_SIZE + 2 * USB_DT_ENDPOINT_SIZE;
    std::vector<std::uint8_t> blob;
    AppendU32(blob, 0);

    blob.insert(blob.end(), {USB_DT_CONFIG_SIZE, USB_DT_CONFIG});
    AppendU16(blob, TOTAL_LENGTH);
    // The 50 counts units of 2 mA, so 100 mA.
    blob.insert(blob.end(), {1, CONFIGURATION_VALUE, 0, USB_CONFIG_ATT_ONE, 50});

    blob.insert(blob.end(), {USB_DT_INTERFACE_SIZE, USB_DT_INTERFACE, 0, 0, 2, VENDOR_SPECIFIC, 0, 0, 0});
    AppendEndpoint(blob, OUT_ENDPOINT);
    AppendEndpoint(blob, IN_ENDPOINT);

    blob.insert(blob.end(), {USB_DT_DEVICE_SIZE, USB_DT_DEVICE});
    AppendU16(blob, 0x0200);
    // A vendor-specific device class makes gadgetfs hand SET_CONFIGURATION to
    // the program, which is when it enables its endpoints.
    blob.insert(blob.end(), {VENDOR_SPECIFIC, 0, 0, 64});
    AppendU16(blob, VENDOR_ID);
    AppendU16(blob, PRODUCT_ID);
    AppendU16(blob, 0x0100);
    blob.insert(blob.end(), {0, 0, 0, 1});  // no strings, one configuration
    return blob;
}

std::vector<std::uint8_t> EndpointConfigurationBlob(std::uint8_t address) {
    std::vector<std::uint8_t> blob;
    AppendU32(blob, 1);
    AppendEndpoint(blob, address);
    return blob;
}

}  // namespace boot_gadget
