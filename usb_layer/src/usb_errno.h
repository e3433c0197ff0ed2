// The errno a caller sees for a libusb result.
#pragma once

namespace usb_layer {

// 0 for LIBUSB_SUCCESS; every libusb error maps here and nowhere else.
int errnoFromLibusb(int libusbResult);

}  // namespace usb_layer
