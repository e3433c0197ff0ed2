/*
 * Maps libusb result codes to errno values in a single switch, and traces a code that has no case,
 * since EIO alone would not tell which one it was.
 */
#include "usb_errno.h"

#include "trace.h"

#include <libusb.h>
#include <cerrno>
#include <string>

namespace usb_layer {

int ErrnoFromLibusb(int libusbResult) {
    switch (libusbResult) {
        case LIBUSB_SUCCESS:
            return 0;
        case LIBUSB_ERROR_NO_DEVICE:
            return ENODEV;  // the updater takes this as "device gone"
        case LIBUSB_ERROR_TIMEOUT:
            return ETIMEDOUT;
        case LIBUSB_ERROR_ACCESS:
            return EACCES;
        case LIBUSB_ERROR_BUSY:
            return EBUSY;
        case LIBUSB_ERROR_OVERFLOW:
            return EOVERFLOW;
        case LIBUSB_ERROR_PIPE:
            return EPIPE;
        case LIBUSB_ERROR_NOT_FOUND:
            return ENOENT;
        case LIBUSB_ERROR_INVALID_PARAM:
            return EINVAL;
        case LIBUSB_ERROR_NO_MEM:
            return ENOMEM;
        case LIBUSB_ERROR_NOT_SUPPORTED:
            return ENOTSUP;
        case LIBUSB_ERROR_INTERRUPTED:
            return EINTR;
        // Listed apart from the default so that a plain I/O error leaves no trace line.
        case LIBUSB_ERROR_IO:
            return EIO;
        // Positive values land here too: the 1 that KernelDriverActive returns for a bound driver
        // would become EIO, so such results must be handled before this call.
        default:
            // No errno says more than "I/O error": the trace keeps libusb's own code.
            Trace("libusb error " + std::to_string(libusbResult) + " reported as EIO");
            return EIO;
    }
}

}  // namespace usb_layer
