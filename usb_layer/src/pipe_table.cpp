#include "pipe_table.h"

#include "endpoint_name.h"
#include "selector.h"
#include "transfer_timeout.h"
#include "usb_errno.h"

#include <libusb.h>
#include <cerrno>
#include <climits>
#include <vector>

namespace usb_layer {
namespace {

// Room for any answer of a full- or high-speed endpoint, so that draining
// a stray answer does not itself overflow.
constexpr int kScratchSize = 512;

// How often the kernel is asked whether a device that failed a transfer with
// an I/O error is gone.
constexpr int kUnplugPollMs = 10;

bool isIn(std::uint8_t endpoint) {
    return (endpoint & LIBUSB_ENDPOINT_DIR_MASK) != 0;
}

int checkBuffer(const void* data, std::uint32_t length) {
    if (length > static_cast<std::uint32_t>(INT_MAX)) {
        return EINVAL;
    }
    if (data == nullptr && length != 0) {
        return EINVAL;
    }
    return 0;
}

}  // namespace

PipeTable::PipeTable(UsbBackend& backend) : backend_(backend) {}

PipeTable::~PipeTable() {
    pipes_.clear();
    for (auto& entry : sessions_) {
        entry.second->close();
    }
    sessions_.clear();
    backend_.shutdown();
}

int PipeTable::countDevices(const char* selector, std::uint32_t& count) {
    count = 0;
    DeviceSelector wanted{};
    if (!parseSelector(selector, wanted)) {
        return EINVAL;
    }
    std::vector<DeviceInfo> devices;
    const int result = backend_.listDevices(devices);
    shutdownIfIdle();
    if (result != LIBUSB_SUCCESS) {
        return errnoFromLibusb(result);
    }
    for (const DeviceInfo& device : devices) {
        if (device.vendorId == wanted.vendorId && device.productId == wanted.productId) {
            ++count;
        }
    }
    return 0;
}

int PipeTable::open(std::uint32_t instance, const char* selector, const char* endpoint,
                    std::uint32_t direction, PipeId& pipe) {
    std::uint8_t address = 0;
    if (!endpointAddress(endpoint, direction, address)) {
        return EINVAL;
    }
    DeviceKey key = 0;
    int error = findDevice(instance, selector, key);
    DeviceSession* session = nullptr;
    if (error == 0) {
        error = sessionFor(key, session);
    }
    if (error == 0) {
        error = attachPipe(*session, address, pipe);
        dropIfUnused(*session);
    }
    shutdownIfIdle();
    return error;
}

int PipeTable::findDevice(std::uint32_t instance, const char* selector, DeviceKey& key) {
    DeviceSelector wanted{};
    if (!parseSelector(selector, wanted)) {
        return EINVAL;
    }
    std::vector<DeviceInfo> devices;
    const int result = backend_.listDevices(devices);
    if (result != LIBUSB_SUCCESS) {
        return errnoFromLibusb(result);
    }
    std::uint32_t seen = 0;
    for (const DeviceInfo& device : devices) {
        if (device.vendorId != wanted.vendorId || device.productId != wanted.productId) {
            continue;
        }
        if (seen == instance) {
            key = device.key;
            return 0;
        }
        ++seen;
    }
    return ENODEV;
}

int PipeTable::sessionFor(DeviceKey key, DeviceSession*& session) {
    auto existing = sessions_.find(key);
    if (existing != sessions_.end()) {
        session = existing->second.get();
        return 0;
    }
    DeviceHandle handle = nullptr;
    const int result = backend_.open(key, handle);
    if (result != LIBUSB_SUCCESS) {
        return errnoFromLibusb(result);
    }
    auto created = std::make_unique<DeviceSession>(backend_, key, handle);
    session = created.get();
    sessions_.emplace(key, std::move(created));
    return 0;
}

int PipeTable::attachPipe(DeviceSession& session, std::uint8_t endpoint, PipeId& pipe) {
    EndpointInfo info{};
    int result = backend_.findEndpoint(session.handle(), endpoint, info);
    if (result != LIBUSB_SUCCESS) {
        return errnoFromLibusb(result);
    }
    // Only pipes with a plain request/answer transfer make sense here.
    if (info.transferType != LIBUSB_ENDPOINT_TRANSFER_TYPE_BULK &&
        info.transferType != LIBUSB_ENDPOINT_TRANSFER_TYPE_INTERRUPT) {
        return EINVAL;
    }
    result = session.claim(info.interfaceNumber);
    if (result != LIBUSB_SUCCESS) {
        return errnoFromLibusb(result);
    }
    pipe = nextId_++;
    pipes_.emplace(pipe, Pipe{&session, endpoint, info.transferType});
    ++session.users;
    return 0;
}

int PipeTable::write(PipeId pipe, const void* data, std::uint32_t length, std::uint32_t& written,
                     std::uint32_t timeoutMs) {
    written = 0;
    const Pipe* found = find(pipe);
    if (found == nullptr) {
        return EBADF;
    }
    if (isIn(found->endpoint)) {
        return EINVAL;
    }
    if (const int error = checkBuffer(data, length)) {
        return error;
    }
    // libusb takes a non-const buffer for both directions; it only reads it here.
    Transfer transfer{found->endpoint, found->transferType,
                      static_cast<unsigned char*>(const_cast<void*>(data)), static_cast<int>(length),
                      libusbTimeout(timeoutMs)};
    int transferred = 0;
    const int result = transferOn(*found, transfer, transferred);
    written = static_cast<std::uint32_t>(transferred);
    return errnoFromLibusb(result);
}

int PipeTable::read(PipeId pipe, void* data, std::uint32_t length, std::uint32_t& received,
                    std::uint32_t timeoutMs) {
    received = 0;
    const Pipe* found = find(pipe);
    if (found == nullptr) {
        return EBADF;
    }
    if (!isIn(found->endpoint)) {
        return EINVAL;
    }
    if (const int error = checkBuffer(data, length)) {
        return error;
    }
    if (length == 0) {
        return drain(*found, timeoutMs);
    }
    Transfer transfer{found->endpoint, found->transferType, static_cast<unsigned char*>(data),
                      static_cast<int>(length), libusbTimeout(timeoutMs)};
    int transferred = 0;
    const int result = transferOn(*found, transfer, transferred);
    received = static_cast<std::uint32_t>(transferred);
    return errnoFromLibusb(result);
}

int PipeTable::drain(const Pipe& pipe, std::uint32_t timeoutMs) {
    unsigned char scratch[kScratchSize];
    Transfer transfer{pipe.endpoint, pipe.transferType, scratch, kScratchSize, drainTimeout(timeoutMs)};
    int transferred = 0;
    const int result = transferOn(pipe, transfer, transferred);
    // No answer, an answer, or one too big to keep: all fine for a read that wants none.
    if (result == LIBUSB_SUCCESS || result == LIBUSB_ERROR_TIMEOUT || result == LIBUSB_ERROR_OVERFLOW) {
        return 0;
    }
    return errnoFromLibusb(result);
}

int PipeTable::transferOn(const Pipe& pipe, const Transfer& transfer, int& transferred) {
    const int result = backend_.transfer(pipe.session->handle(), transfer, transferred);
    if (result != LIBUSB_ERROR_IO) {
        return result;
    }
    // A device pulled out in the middle of a transfer: the controller fails
    // the transfer with a plain I/O error, and the kernel takes the device off
    // the bus a moment later (at once on a root port, after the hub's next
    // status report behind a hub). Callers tell "gone" from other errors, so
    // wait a little for the kernel to say which it was.
    DeviceSession& session = *pipe.session;
    if (backend_.deviceAttached(session.handle()) == LIBUSB_ERROR_NO_DEVICE) {
        return LIBUSB_ERROR_NO_DEVICE;
    }
    // A device still attached after such a wait fails for another reason (a
    // bad cable, a crashed bootloader) and will fail the caller's next
    // transfers too: waiting again on each would hold the caller for a second
    // per transfer (minutes for an update), so only the first wait of a
    // session is made.
    if (session.attachedAfterIoError) {
        return result;
    }
    const auto poll = std::chrono::milliseconds(kUnplugPollMs);
    for (auto waited = std::chrono::milliseconds(0); waited < unplugSettle_; waited += poll) {
        sleep_(poll);
        if (backend_.deviceAttached(session.handle()) == LIBUSB_ERROR_NO_DEVICE) {
            return LIBUSB_ERROR_NO_DEVICE;
        }
    }
    session.attachedAfterIoError = true;
    return result;
}

int PipeTable::close(PipeId pipe) {
    auto found = pipes_.find(pipe);
    if (found == pipes_.end()) {
        return EBADF;
    }
    DeviceSession& session = *found->second.session;
    pipes_.erase(found);
    --session.users;
    dropIfUnused(session);
    shutdownIfIdle();
    return 0;
}

const PipeTable::Pipe* PipeTable::find(PipeId pipe) const {
    auto found = pipes_.find(pipe);
    return found == pipes_.end() ? nullptr : &found->second;
}

void PipeTable::dropIfUnused(DeviceSession& session) {
    if (session.users > 0) {
        return;
    }
    session.close();
    sessions_.erase(session.key());
}

void PipeTable::shutdownIfIdle() {
    if (sessions_.empty()) {
        backend_.shutdown();
    }
}

}  // namespace usb_layer
