// The backend over libusb-1.0. Its context is created on first use and
// destroyed by shutdown() or with the object.
#pragma once

#include "usb_backend.h"

// Forward declarations are enough for the pointer below, so including this header does not pull in
// libusb.h.
struct libusb_context;
struct libusb_device;

namespace usb_layer {

class LibusbBackend final : public UsbBackend {
public:
    LibusbBackend() = default;
    ~LibusbBackend() override;
    // A copy would share context_, and both destructors would then exit the same context.
    LibusbBackend(const LibusbBackend&) = delete;
    LibusbBackend& operator=(const LibusbBackend&) = delete;

    int listDevices(std::vector<DeviceInfo>& devices) override;
    int open(DeviceKey key, DeviceHandle& handle) override;
    int findEndpoint(DeviceHandle handle, std::uint8_t address, EndpointInfo& info) override;
    int kernelDriverActive(DeviceHandle handle, int interfaceNumber) override;
    int detachKernelDriver(DeviceHandle handle, int interfaceNumber) override;
    int attachKernelDriver(DeviceHandle handle, int interfaceNumber) override;
    int claimInterface(DeviceHandle handle, int interfaceNumber) override;
    int releaseInterface(DeviceHandle handle, int interfaceNumber) override;
    int transfer(DeviceHandle handle, const Transfer& transfer, int& transferred) override;
    int deviceAttached(DeviceHandle handle) override;
    void close(DeviceHandle handle) override;
    void shutdown() override;

private:
    // Called first by listDevices and open. The calls that take a handle skip it, since a handle
    // comes only from a successful open.
    int start();

    // Null while no context exists; changed only by start and shutdown.
    libusb_context* context_ = nullptr;
};

}  // namespace usb_layer
