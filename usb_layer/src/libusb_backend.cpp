/*
 * Carries out the backend calls on libusb and returns its result codes unchanged, apart from
 * DeviceAttached. Listing or opening devices creates the context when there is none; the calls
 * that take a handle rely on the context that handle was opened in. A device is passed between
 * ListDevices and Open as a key rather than a libusb pointer, so no device reference is held
 * between the two calls.
 */
#include "libusb_backend.h"

#include <libusb.h>

namespace usb_layer {
namespace {

libusb_device_handle* Native(DeviceHandle handle) {
    return static_cast<libusb_device_handle*>(handle);
}

// Bus number in the high byte, device address in the low: bus 3, address 12 gives 3 * 256 + 12 =
// 780. Both parts fit in 8 bits, so two devices attached at once cannot share a key.
DeviceKey KeyOf(libusb_device* device) {
    return (static_cast<DeviceKey>(libusb_get_bus_number(device)) << 8) | libusb_get_device_address(device);
}

}  // namespace

LibusbBackend::~LibusbBackend() {
    Shutdown();
}

// Does nothing while a context exists. After a failed init m_context stays null, so the next call
// tries again.
int LibusbBackend::Start() {
    if (m_context != nullptr) {
        return LIBUSB_SUCCESS;
    }
    libusb_context* context = nullptr;
    const int result = libusb_init(&context);
    if (result == LIBUSB_SUCCESS) {
        m_context = context;
    }
    return result;
}

// May be called repeatedly. Handles have to be closed before this, since they belong to the
// context; clearing the pointer lets a later Start create a new one.
void LibusbBackend::Shutdown() {
    if (m_context != nullptr) {
        libusb_exit(m_context);
        m_context = nullptr;
    }
}

int LibusbBackend::ListDevices(std::vector<DeviceInfo>& devices) {
    devices.clear();
    const int started = Start();
    if (started != LIBUSB_SUCCESS) {
        return started;
    }
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context, &list);
    // A negative count is a libusb error code, and no list was allocated that would need freeing.
    if (count < 0) {
        return static_cast<int>(count);
    }
    for (ssize_t i = 0; i < count; ++i) {
        // Read from the cached descriptors: works without the right to open the device.
        libusb_device_descriptor descriptor{};
        // A device whose descriptor cannot be read is left out without failing the whole listing.
        if (libusb_get_device_descriptor(list[i], &descriptor) == LIBUSB_SUCCESS) {
            devices.push_back({KeyOf(list[i]), descriptor.idVendor, descriptor.idProduct});
        }
    }
    // The 1 also drops the reference the list holds on each device; the entries pushed above are
    // plain numbers and outlive it.
    libusb_free_device_list(list, 1);
    return LIBUSB_SUCCESS;
}

// Looks the key up in a fresh list, and sets handle only on success.
int LibusbBackend::Open(DeviceKey key, DeviceHandle& handle) {
    const int started = Start();
    if (started != LIBUSB_SUCCESS) {
        return started;
    }
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context, &list);
    if (count < 0) {
        return static_cast<int>(count);
    }
    int result = LIBUSB_ERROR_NO_DEVICE;  // unplugged since it was counted
    for (ssize_t i = 0; i < count; ++i) {
        if (KeyOf(list[i]) == key) {
            libusb_device_handle* opened = nullptr;
            // Replaces the NO_DEVICE default, so a device that is present but cannot be opened
            // reports its own error, such as missing access rights.
            result = libusb_open(list[i], &opened);
            if (result == LIBUSB_SUCCESS) {
                handle = opened;
            }
            break;
        }
    }
    // The opened handle holds its own reference to the device.
    libusb_free_device_list(list, 1);
    return result;
}

// Searches the active configuration for the endpoint address, direction bit included, and leaves
// info untouched when nothing matches.
int LibusbBackend::FindEndpoint(DeviceHandle handle, std::uint8_t address, EndpointInfo& info) {
    libusb_config_descriptor* config = nullptr;
    const int result = libusb_get_active_config_descriptor(libusb_get_device(Native(handle)), &config);
    if (result != LIBUSB_SUCCESS) {
        return result;
    }
    int found = LIBUSB_ERROR_NOT_FOUND;
    // The first alternate setting is the one a claimed interface starts in.
    for (int i = 0; i < config->bNumInterfaces && found != LIBUSB_SUCCESS; ++i) {
        const libusb_interface& interface = config->interface[i];
        // Guards the access to altsetting[0] below.
        if (interface.num_altsetting < 1) {
            continue;
        }
        const libusb_interface_descriptor& setting = interface.altsetting[0];
        for (int e = 0; e < setting.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
            if (endpoint.bEndpointAddress == address) {
                info.interfaceNumber = setting.bInterfaceNumber;
                // The low two bits hold the transfer type, the higher ones other attributes: 0x03
                // & 0x03 = 3 is interrupt, 0x02 & 0x03 = 2 is bulk.
                info.transferType =
                    static_cast<std::uint8_t>(endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK);
                // The break ends only the endpoint loop; this value ends the interface loop
                // through its condition.
                found = LIBUSB_SUCCESS;
                break;
            }
        }
    }
    libusb_free_config_descriptor(config);
    return found;
}

int LibusbBackend::KernelDriverActive(DeviceHandle handle, int interfaceNumber) {
    return libusb_kernel_driver_active(Native(handle), interfaceNumber);
}

int LibusbBackend::DetachKernelDriver(DeviceHandle handle, int interfaceNumber) {
    return libusb_detach_kernel_driver(Native(handle), interfaceNumber);
}

int LibusbBackend::AttachKernelDriver(DeviceHandle handle, int interfaceNumber) {
    return libusb_attach_kernel_driver(Native(handle), interfaceNumber);
}

int LibusbBackend::ClaimInterface(DeviceHandle handle, int interfaceNumber) {
    return libusb_claim_interface(Native(handle), interfaceNumber);
}

int LibusbBackend::ReleaseInterface(DeviceHandle handle, int interfaceNumber) {
    return libusb_release_interface(Native(handle), interfaceNumber);
}

// Every type other than interrupt goes out as bulk, so callers must have refused control and
// isochronous endpoints. A timeout can still leave transferred above zero, when part of the data
// had moved.
int LibusbBackend::RunTransfer(DeviceHandle handle, const Transfer& transfer, int& transferred) {
    transferred = 0;
    if (transfer.transferType == LIBUSB_ENDPOINT_TRANSFER_TYPE_INTERRUPT) {
        return libusb_interrupt_transfer(Native(handle), transfer.endpoint, transfer.data, transfer.length,
                                         &transferred, transfer.timeoutMs);
    }
    return libusb_bulk_transfer(Native(handle), transfer.endpoint, transfer.data, transfer.length,
                                &transferred, transfer.timeoutMs);
}

int LibusbBackend::DeviceAttached(DeviceHandle handle) {
    // Asks the kernel (sysfs, or usbfs without it), which answers NO_DEVICE
    // once it has taken the device off the bus.
    int configuration = 0;
    const int result = libusb_get_configuration(Native(handle), &configuration);
    // Only NO_DEVICE proves the device is gone. Any other failure counts as still attached, and
    // the configuration value itself is not used.
    return result == LIBUSB_ERROR_NO_DEVICE ? result : LIBUSB_SUCCESS;
}

void LibusbBackend::Close(DeviceHandle handle) {
    libusb_close(Native(handle));
}

}  // namespace usb_layer
