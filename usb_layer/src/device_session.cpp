/*
 * Keeps a list of the interfaces claimed on one handle, each with a note whether its kernel driver
 * was detached, so that close undoes what claim did, newest first.
 */
#include "device_session.h"

#include <libusb.h>

namespace usb_layer {

DeviceSession::DeviceSession(UsbBackend& backend, DeviceKey key, DeviceHandle handle)
    : backend_(backend), key_(key), handle_(handle) {}

int DeviceSession::claim(int interfaceNumber) {
    for (const Claim& claim : claims_) {
        if (claim.interfaceNumber == interfaceNumber) {
            return LIBUSB_SUCCESS;
        }
    }

    bool detached = false;
    // A backend that does not support this question is no obstacle: the claim is tried anyway.
    const int active = backend_.kernelDriverActive(handle_, interfaceNumber);
    if (active == 1) {
        const int result = backend_.detachKernelDriver(handle_, interfaceNumber);
        if (result != LIBUSB_SUCCESS) {
            return result;
        }
        detached = true;
    } else if (active < 0 && active != LIBUSB_ERROR_NOT_SUPPORTED) {
        return active;
    }

    const int result = backend_.claimInterface(handle_, interfaceNumber);
    if (result != LIBUSB_SUCCESS) {
        // A failed claim is not listed, so close would never give this driver back; the caller
        // still gets the claim's error.
        if (detached) {
            backend_.attachKernelDriver(handle_, interfaceNumber);
        }
        return result;
    }
    claims_.push_back({interfaceNumber, detached});
    return LIBUSB_SUCCESS;
}

void DeviceSession::close() {
    for (auto claim = claims_.rbegin(); claim != claims_.rend(); ++claim) {
        // Release comes first, because a kernel driver cannot bind to an interface that is still
        // claimed.
        backend_.releaseInterface(handle_, claim->interfaceNumber);
        if (claim->driverDetached) {
            backend_.attachKernelDriver(handle_, claim->interfaceNumber);
        }
    }
    claims_.clear();
    backend_.close(handle_);
}

}  // namespace usb_layer
