/*
 * Carries out the USB operations of the pipe logic through libusb, on one context that listDevices
 * or open creates when it is missing and shutdown destroys. A device is known by a key made of its
 * bus number and address; open walks a fresh device list to find the key again and gives back a
 * handle. The calls on an opened device take that handle, so it has to be closed before shutdown.
 * Failures come back as libusb codes.
 */
#include "libusb_backend.h"

#include <libusb.h>

namespace usb_layer {
namespace {

libusb_device_handle* native(DeviceHandle handle) {
    return static_cast<libusb_device_handle*>(handle);
}

// Bus 3 with address 5 gives 3 << 8 | 5 = 0x0305. Both parts are one byte wide, so they never
// overlap in the key.
DeviceKey keyOf(libusb_device* device) {
    return (static_cast<DeviceKey>(libusb_get_bus_number(device)) << 8) | libusb_get_device_address(device);
}

}  // namespace

LibusbBackend::~LibusbBackend() {
    shutdown();
}

int LibusbBackend::start() {
    if (context_ != nullptr) {
        return LIBUSB_SUCCESS;
    }
    libusb_context* context = nullptr;
    const int result = libusb_init(&context);
    // The member is set only on success, so after a failed init it stays null and the next call
    // tries again.
    if (result == LIBUSB_SUCCESS) {
        context_ = context;
    }
    return result;
}

// A repeated call finds null and does nothing, which lets the destructor run after an explicit
// shutdown. A later start makes a new context.
void LibusbBackend::shutdown() {
    if (context_ != nullptr) {
        libusb_exit(context_);
        context_ = nullptr;
    }
}

int LibusbBackend::listDevices(std::vector<DeviceInfo>& devices) {
    devices.clear();
    const int started = start();
    if (started != LIBUSB_SUCCESS) {
        return started;
    }
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context_, &list);
    // A negative count is itself the libusb error code, and there is then no list to free.
    if (count < 0) {
        return static_cast<int>(count);
    }
    for (ssize_t i = 0; i < count; ++i) {
        // Read from the cached descriptors: works without the right to open the device.
        libusb_device_descriptor descriptor{};
        // A device whose descriptor cannot be read is left out rather than failing the whole
        // listing.
        if (libusb_get_device_descriptor(list[i], &descriptor) == LIBUSB_SUCCESS) {
            devices.push_back({keyOf(list[i]), descriptor.idVendor, descriptor.idProduct});
        }
    }
    // The 1 also drops the list's reference to each device. The vector holds only copied numbers,
    // so it outlives the list.
    libusb_free_device_list(list, 1);
    return LIBUSB_SUCCESS;
}

int LibusbBackend::open(DeviceKey key, DeviceHandle& handle) {
    const int started = start();
    if (started != LIBUSB_SUCCESS) {
        return started;
    }
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context_, &list);
    if (count < 0) {
        return static_cast<int>(count);
    }
    int result = LIBUSB_ERROR_NO_DEVICE;  // unplugged since it was counted
    for (ssize_t i = 0; i < count; ++i) {
        if (keyOf(list[i]) == key) {
            libusb_device_handle* opened = nullptr;
            result = libusb_open(list[i], &opened);
            if (result == LIBUSB_SUCCESS) {
                handle = opened;
            }
            // The result of libusb_open stands from here on: a device that is present but refused
            // gives LIBUSB_ERROR_ACCESS, not NO_DEVICE.
            break;
        }
    }
    // The opened handle holds its own reference to the device.
    libusb_free_device_list(list, 1);
    return result;
}

int LibusbBackend::findEndpoint(DeviceHandle handle, std::uint8_t address, EndpointInfo& info) {
    libusb_config_descriptor* config = nullptr;
    const int result = libusb_get_active_config_descriptor(libusb_get_device(native(handle)), &config);
    if (result != LIBUSB_SUCCESS) {
        return result;
    }
    int found = LIBUSB_ERROR_NOT_FOUND;
    // The first alternate setting is the one a claimed interface starts in.
    for (int i = 0; i < config->bNumInterfaces && found != LIBUSB_SUCCESS; ++i) {
        const libusb_interface& interface = config->interface[i];
        if (interface.num_altsetting < 1) {
            continue;
        }
        const libusb_interface_descriptor& setting = interface.altsetting[0];
        for (int e = 0; e < setting.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
            if (endpoint.bEndpointAddress == address) {
                info.interfaceNumber = setting.bInterfaceNumber;
                // The low two bits hold the type; the higher ones carry isochronous details, so
                // 0x05 is reduced to 1.
                info.transferType =
                    static_cast<std::uint8_t>(endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK);
                found = LIBUSB_SUCCESS;
                break;
            }
        }
    }
    // Reached with or without a match. info holds copies, so nothing points into the freed
    // descriptor.
    libusb_free_config_descriptor(config);
    return found;
}

int LibusbBackend::kernelDriverActive(DeviceHandle handle, int interfaceNumber) {
    return libusb_kernel_driver_active(native(handle), interfaceNumber);
}

int LibusbBackend::detachKernelDriver(DeviceHandle handle, int interfaceNumber) {
    return libusb_detach_kernel_driver(native(handle), interfaceNumber);
}

int LibusbBackend::attachKernelDriver(DeviceHandle handle, int interfaceNumber) {
    return libusb_attach_kernel_driver(native(handle), interfaceNumber);
}

int LibusbBackend::claimInterface(DeviceHandle handle, int interfaceNumber) {
    return libusb_claim_interface(native(handle), interfaceNumber);
}

int LibusbBackend::releaseInterface(DeviceHandle handle, int interfaceNumber) {
    return libusb_release_interface(native(handle), interfaceNumber);
}

int LibusbBackend::transfer(DeviceHandle handle, const Transfer& transfer, int& transferred) {
    // Cleared first, so a transfer that fails before it starts reports 0 bytes.
    transferred = 0;
    // Every other type goes out as bulk; attachPipe lets only bulk and interrupt endpoints become
    // pipes.
    if (transfer.transferType == LIBUSB_ENDPOINT_TRANSFER_TYPE_INTERRUPT) {
        return libusb_interrupt_transfer(native(handle), transfer.endpoint, transfer.data, transfer.length,
                                         &transferred, transfer.timeoutMs);
    }
    return libusb_bulk_transfer(native(handle), transfer.endpoint, transfer.data, transfer.length,
                                &transferred, transfer.timeoutMs);
}

int LibusbBackend::deviceAttached(DeviceHandle handle) {
    // Asks the kernel (sysfs, or usbfs without it), which answers NO_DEVICE
    // once it has taken the device off the bus.
    int configuration = 0;
    const int result = libusb_get_configuration(native(handle), &configuration);
    // Any other error does not prove that the device has left, so it counts as attached and
    // transferOn goes on polling.
    return result == LIBUSB_ERROR_NO_DEVICE ? result : LIBUSB_SUCCESS;
}

void LibusbBackend::close(DeviceHandle handle) {
    libusb_close(native(handle));
}

}  // namespace usb_layer
