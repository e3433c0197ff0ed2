// The errno a caller sees for a libusb result.
#pragma once

namespace usb_layer {

// 0 for LIBUSB_SUCCESS; every libusb error maps here and nowhere else. A code
// without an errno of its own (LIBUSB_ERROR_OTHER, or one a later libusb
// adds) becomes EIO, and its own number goes to the library's trace.
int ErrnoFromLibusb(int libusbResult);

}  // namespace usb_layer
