// The backend over libusb-1.0. Its context is created on first use and
// destroyed by Shutdown() or with the object.
#pragma once

#include "usb_backend.h"

// Declared here so that files including this header do not need libusb.h.
struct libusb_context;
struct libusb_device;

namespace usb_layer {

// Only ListDevices and Open start libusb. The calls taking a handle need one from Open that has
// not been closed, with no Shutdown in between.
class LibusbBackend final : public UsbBackend {
public:
    LibusbBackend() = default;
    ~LibusbBackend() override;
    // A copy would hold the same context pointer, and both destructors would pass it to
    // libusb_exit.
    LibusbBackend(const LibusbBackend&) = delete;
    LibusbBackend& operator=(const LibusbBackend&) = delete;

    int ListDevices(std::vector<DeviceInfo>& devices) override;
    int Open(DeviceKey key, DeviceHandle& handle) override;
    int FindEndpoint(DeviceHandle handle, std::uint8_t address, EndpointInfo& info) override;
    int KernelDriverActive(DeviceHandle handle, int interfaceNumber) override;
    int DetachKernelDriver(DeviceHandle handle, int interfaceNumber) override;
    int AttachKernelDriver(DeviceHandle handle, int interfaceNumber) override;
    int ClaimInterface(DeviceHandle handle, int interfaceNumber) override;
    int ReleaseInterface(DeviceHandle handle, int interfaceNumber) override;
    int RunTransfer(DeviceHandle handle, const Transfer& transfer, int& transferred) override;
    int DeviceAttached(DeviceHandle handle) override;
    void Close(DeviceHandle handle) override;
    void Shutdown() override;

private:
    int Start();

    // Null while libusb is not running; Start and Shutdown are the only ones to change it.
    libusb_context* m_context = nullptr;
};

}  // namespace usb_layer
