// The operations of libusb that the library needs, behind an interface so
// that the pipe logic can run against a stand-in without a USB bus.
#pragma once

#include <cstdint>
#include <vector>

namespace usb_layer {

// Identifies a device while it stays plugged in (bus number and address).
using DeviceKey = std::uint32_t;

// An opened device as the backend knows it.
using DeviceHandle = void*;

struct DeviceInfo {
    DeviceKey key;
    std::uint16_t vendorId;
    std::uint16_t productId;
};

struct EndpointInfo {
    int interfaceNumber;
    // LIBUSB_ENDPOINT_TRANSFER_TYPE_* from the endpoint descriptor.
    std::uint8_t transferType;
};

struct Transfer {
    std::uint8_t endpoint;      // address, bit 7 set for IN
    std::uint8_t transferType;  // bulk or interrupt
    unsigned char* data;
    int length;
    unsigned int timeoutMs;  // 0 means no limit, as in libusb
};

// Every int result is a libusb result code: LIBUSB_SUCCESS (0) or a
// LIBUSB_ERROR_* value. Each call behaves as its libusb namesake.
class UsbBackend {
public:
    virtual ~UsbBackend() = default;

    // Devices on the bus in enumeration order; starts the backend if needed.
    virtual int ListDevices(std::vector<DeviceInfo>& devices) = 0;
    virtual int Open(DeviceKey key, DeviceHandle& handle) = 0;
    // Where the endpoint lives in the active configuration, and its type.
    // LIBUSB_ERROR_NOT_FOUND when the device has no such endpoint.
    virtual int FindEndpoint(DeviceHandle handle, std::uint8_t address, EndpointInfo& info) = 0;
    // 1 when a kernel driver is bound to the interface, 0 when not, or an error.
    virtual int KernelDriverActive(DeviceHandle handle, int interfaceNumber) = 0;
    virtual int DetachKernelDriver(DeviceHandle handle, int interfaceNumber) = 0;
    virtual int AttachKernelDriver(DeviceHandle handle, int interfaceNumber) = 0;
    virtual int ClaimInterface(DeviceHandle handle, int interfaceNumber) = 0;
    virtual int ReleaseInterface(DeviceHandle handle, int interfaceNumber) = 0;
    // Bulk or interrupt transfer; transferred holds the bytes moved even on error.
    virtual int RunTransfer(DeviceHandle handle, const Transfer& transfer, int& transferred) = 0;
    // LIBUSB_ERROR_NO_DEVICE once the opened device has left the bus, else
    // LIBUSB_SUCCESS.
    virtual int DeviceAttached(DeviceHandle handle) = 0;
    virtual void Close(DeviceHandle handle) = 0;
    // Nothing is open any more: let go of what ListDevices or Open started.
    virtual void Shutdown() = 0;
};

}  // namespace usb_layer
