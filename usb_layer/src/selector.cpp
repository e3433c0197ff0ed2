/*
 * Reads the selector strictly from left to right into a local copy, so a refused text leaves the
 * caller's selector as it was.
 */
#include "selector.h"

#include "text_scan.h"

namespace usb_layer {

bool ParseSelector(const char* text, DeviceSelector& selector) {
    if (text == nullptr) {
        return false;
    }
    TextScan scan(text);
    DeviceSelector parsed{};
    if (!scan.SkipWord("vid_") || !scan.Hex16(parsed.vendorId) || !scan.SkipWord("&pid_") ||
        !scan.Hex16(parsed.productId) || !scan.AtEnd()) {
        return false;
    }
    selector = parsed;
    return true;
}

}  // namespace usb_layer
