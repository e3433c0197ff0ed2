/*
 * Claims interfaces on one open device handle and undoes those claims on closing. Each successful
 * claim goes into m_claims with a note of whether a kernel driver was detached for it, and Close
 * works from that list.
 */
#include "device_session.h"

#include <libusb.h>

namespace usb_layer {

DeviceSession::DeviceSession(UsbBackend& backend, DeviceKey key, DeviceHandle handle)
    : m_backend(backend), m_key(key), m_handle(handle) {}

int DeviceSession::ClaimInterface(int interfaceNumber) {
    for (const Claim& claim : m_claims) {
        if (claim.interfaceNumber == interfaceNumber) {
            return LIBUSB_SUCCESS;
        }
    }

    bool detached = false;
    // 1 means a driver is bound. NOT_SUPPORTED counts as no driver, so the claim is still tried.
    const int active = m_backend.KernelDriverActive(m_handle, interfaceNumber);
    if (active == 1) {
        const int result = m_backend.DetachKernelDriver(m_handle, interfaceNumber);
        if (result != LIBUSB_SUCCESS) {
            return result;
        }
        detached = true;
    } else if (active < 0 && active != LIBUSB_ERROR_NOT_SUPPORTED) {
        return active;
    }

    const int result = m_backend.ClaimInterface(m_handle, interfaceNumber);
    if (result != LIBUSB_SUCCESS) {
        // A failed claim is not recorded, so Close could not give this driver back later.
        if (detached) {
            m_backend.AttachKernelDriver(m_handle, interfaceNumber);
        }
        return result;
    }
    m_claims.push_back({interfaceNumber, detached});
    return LIBUSB_SUCCESS;
}

void DeviceSession::Close() {
    for (auto claim = m_claims.rbegin(); claim != m_claims.rend(); ++claim) {
        // Release comes first: the kernel driver cannot bind while the interface is claimed.
        m_backend.ReleaseInterface(m_handle, claim->interfaceNumber);
        if (claim->driverDetached) {
            m_backend.AttachKernelDriver(m_handle, claim->interfaceNumber);
        }
    }
    m_claims.clear();
    m_backend.Close(m_handle);
}

}  // namespace usb_layer
