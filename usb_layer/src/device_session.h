// One opened device, shared by every pipe that uses it. The kernel lets only
// one open handle claim an interface, so both pipes of the bootloader must go
// through the same handle and the same claim.
#pragma once

#include "usb_backend.h"

#include <vector>

namespace usb_layer {

class DeviceSession {
public:
    DeviceSession(UsbBackend& backend, DeviceKey key, DeviceHandle handle);
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    DeviceKey Key() const { return m_key; }
    DeviceHandle Handle() const { return m_handle; }

    // Claims the interface unless this session holds it already, detaching
    // a bound kernel driver first. Returns a libusb result.
    int ClaimInterface(int interfaceNumber);

    // Releases the claimed interfaces, gives detached interfaces back to
    // their kernel driver and closes the handle. Failures are ignored: the
    // device may be gone already.
    void Close();

    // Pipes using this session.
    int users = 0;
    // Whether the device was still attached when a wait after an I/O error
    // ended (see PipeTable::TransferOn).
    bool attachedAfterIoError = false;

private:
    struct Claim {
        int interfaceNumber;
        bool driverDetached;
    };

    UsbBackend& m_backend;
    DeviceKey m_key;
    DeviceHandle m_handle;
    std::vector<Claim> m_claims;
};

}  // namespace usb_layer
