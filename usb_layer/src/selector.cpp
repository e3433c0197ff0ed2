/*
 * Parses a device selector by moving a text cursor over its fixed parts in order.
 */
#include "selector.h"

#include "text_scan.h"

namespace usb_layer {

bool parseSelector(const char* text, DeviceSelector& selector) {
    if (text == nullptr) {
        return false;
    }
    TextScan scan(text);
    // Kept apart from the output, so a malformed second number leaves selector untouched.
    DeviceSelector parsed{};
    if (!scan.skipWord("vid_") || !scan.hex16(parsed.vendorId) || !scan.skipWord("&pid_") ||
        !scan.hex16(parsed.productId) || !scan.atEnd()) {
        return false;
    }
    selector = parsed;
    return true;
}

}  // namespace usb_layer
