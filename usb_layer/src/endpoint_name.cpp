/*
 * Turns an endpoint name and a direction number into the address byte libusb expects, writing
 * address only once every check has passed.
 */
#include "endpoint_name.h"

#include "text_scan.h"

namespace usb_layer {

bool EndpointAddress(const char* name, std::uint32_t direction, std::uint8_t& address) {
    if (name == nullptr) {
        return false;
    }
    if (direction != static_cast<std::uint32_t>(PipeDirection::Out) &&
        direction != static_cast<std::uint32_t>(PipeDirection::In)) {
        return false;
    }
    TextScan scan(name);
    unsigned number = 0;
    if (!scan.SkipWord("\\MCHP_EP") || !scan.SmallDecimal(number) || !scan.AtEnd()) {
        return false;
    }
    if (number < 1 || number > 15) {
        return false;
    }
    // Bit 7 marks an IN endpoint: number 2 with In gives 0x82, with Out 0x02.
    const unsigned in = direction == static_cast<std::uint32_t>(PipeDirection::In) ? 0x80u : 0u;
    address = static_cast<std::uint8_t>(number | in);
    return true;
}

}  // namespace usb_layer
