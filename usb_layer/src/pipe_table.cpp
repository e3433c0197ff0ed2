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
constexpr int SCRATCH_SIZE = 512;

// How often the kernel is asked whether a device that failed a transfer with
// an I/O error is gone.
constexpr int UNPLUG_POLL_MS = 10;

bool IsIn(std::uint8_t endpoint) {
    return (endpoint & LIBUSB_ENDPOINT_DIR_MASK) != 0;
}

int CheckBuffer(const void* data, std::uint32_t length) {
    if (length > static_cast<std::uint32_t>(INT_MAX)) {
        return EINVAL;
    }
    if (data == nullptr && length != 0) {
        return EINVAL;
    }
    return 0;
}

}  // namespace

PipeTable::PipeTable(UsbBackend& backend) : m_backend(backend) {}

PipeTable::~PipeTable() {
    m_pipes.clear();
    for (auto& entry : m_sessions) {
        entry.second->Close();
    }
    m_sessions.clear();
    m_backend.Shutdown();
}

int PipeTable::CountDevices(const char* selector, std::uint32_t& count) {
    count = 0;
    DeviceSelector wanted{};
    if (!ParseSelector(selector, wanted)) {
        return EINVAL;
    }
    std::vector<DeviceInfo> devices;
    const int result = m_backend.ListDevices(devices);
    ShutdownIfIdle();
    if (result != LIBUSB_SUCCESS) {
        return ErrnoFromLibusb(result);
    }
    for (const DeviceInfo& device : devices) {
        if (device.vendorId == wanted.vendorId && device.productId == wanted.productId) {
            ++count;
        }
    }
    return 0;
}

int PipeTable::Open(std::uint32_t instance, const char* selector, const char* endpoint,
                    std::uint32_t direction, PipeId& pipe) {
    std::uint8_t address = 0;
    if (!EndpointAddress(endpoint, direction, address)) {
        return EINVAL;
    }
    DeviceKey key = 0;
    int error = FindDevice(instance, selector, key);
    DeviceSession* session = nullptr;
    if (error == 0) {
        error = SessionFor(key, session);
    }
    if (error == 0) {
        error = AttachPipe(*session, address, pipe);
        DropIfUnused(*session);
    }
    ShutdownIfIdle();
    return error;
}

int PipeTable::FindDevice(std::uint32_t instance, const char* selector, DeviceKey& key) {
    DeviceSelector wanted{};
    if (!ParseSelector(selector, wanted)) {
        return EINVAL;
    }
    std::vector<DeviceInfo> devices;
    const int result = m_backend.ListDevices(devices);
    if (result != LIBUSB_SUCCESS) {
        return ErrnoFromLibusb(result);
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

int PipeTable::SessionFor(DeviceKey key, DeviceSession*& session) {
    auto existing = m_sessions.find(key);
    if (existing != m_sessions.end()) {
        session = existing->second.get();
        return 0;
    }
    DeviceHandle handle = nullptr;
    const int result = m_backend.Open(key, handle);
    if (result != LIBUSB_SUCCESS) {
        return ErrnoFromLibusb(result);
    }
    auto created = std::make_unique<DeviceSession>(m_backend, key, handle);
    session = created.get();
    m_sessions.emplace(key, std::move(created));
    return 0;
}

int PipeTable::AttachPipe(DeviceSession& session, std::uint8_t endpoint, PipeId& pipe) {
    EndpointInfo info{};
    int result = m_backend.FindEndpoint(session.Handle(), endpoint, info);
    if (result != LIBUSB_SUCCESS) {
        return ErrnoFromLibusb(result);
    }
    // Only pipes with a plain request/answer transfer make sense here.
    if (info.transferType != LIBUSB_ENDPOINT_TRANSFER_TYPE_BULK &&
        info.transferType != LIBUSB_ENDPOINT_TRANSFER_TYPE_INTERRUPT) {
        return EINVAL;
    }
    result = session.ClaimInterface(info.interfaceNumber);
    if (result != LIBUSB_SUCCESS) {
        return ErrnoFromLibusb(result);
    }
    pipe = m_nextId++;
    m_pipes.emplace(pipe, Pipe{&session, endpoint, info.transferType});
    ++session.users;
    return 0;
}

int PipeTable::Write(PipeId pipe, const void* data, std::uint32_t length, std::uint32_t& written,
                     std::uint32_t timeoutMs) {
    written = 0;
    const Pipe* found = Find(pipe);
    if (found == nullptr) {
        return EBADF;
    }
    if (IsIn(found->endpoint)) {
        return EINVAL;
    }
    if (const int error = CheckBuffer(data, length)) {
        return error;
    }
    // libusb takes a non-const buffer for both directions; it only reads it here.
    Transfer transfer{found->endpoint, found->transferType,
                      static_cast<unsigned char*>(const_cast<void*>(data)), static_cast<int>(length),
                      LibusbTimeout(timeoutMs)};
    int transferred = 0;
    const int result = TransferOn(*found, transfer, transferred);
    written = static_cast<std::uint32_t>(transferred);
    return ErrnoFromLibusb(result);
}

int PipeTable::Read(PipeId pipe, void* data, std::uint32_t length, std::uint32_t& received,
                    std::uint32_t timeoutMs) {
    received = 0;
    const Pipe* found = Find(pipe);
    if (found == nullptr) {
        return EBADF;
    }
    if (!IsIn(found->endpoint)) {
        return EINVAL;
    }
    if (const int error = CheckBuffer(data, length)) {
        return error;
    }
    if (length == 0) {
        return Drain(*found, timeoutMs);
    }
    Transfer transfer{found->endpoint, found->transferType, static_cast<unsigned char*>(data),
                      static_cast<int>(length), LibusbTimeout(timeoutMs)};
    int transferred = 0;
    const int result = TransferOn(*found, transfer, transferred);
    received = static_cast<std::uint32_t>(transferred);
    return ErrnoFromLibusb(result);
}

int PipeTable::Drain(const Pipe& pipe, std::uint32_t timeoutMs) {
    unsigned char scratch[SCRATCH_SIZE];
    Transfer transfer{pipe.endpoint, pipe.transferType, scratch, SCRATCH_SIZE, DrainTimeout(timeoutMs)};
    int transferred = 0;
    const int result = TransferOn(pipe, transfer, transferred);
    // No answer, an answer, or one too big to keep: all fine for a read that wants none.
    if (result == LIBUSB_SUCCESS || result == LIBUSB_ERROR_TIMEOUT || result == LIBUSB_ERROR_OVERFLOW) {
        return 0;
    }
    return ErrnoFromLibusb(result);
}

int PipeTable::TransferOn(const Pipe& pipe, const Transfer& transfer, int& transferred) {
    const int result = m_backend.RunTransfer(pipe.session->Handle(), transfer, transferred);
    if (result != LIBUSB_ERROR_IO) {
        return result;
    }
    // A device pulled out in the middle of a transfer: the controller fails
    // the transfer with a plain I/O error, and the kernel takes the device off
    // the bus a moment later (at once on a root port, after the hub's next
    // status report behind a hub). Callers tell "gone" from other errors, so
    // wait a little for the kernel to say which it was.
    DeviceSession& session = *pipe.session;
    if (m_backend.DeviceAttached(session.Handle()) == LIBUSB_ERROR_NO_DEVICE) {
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
    const auto poll = std::chrono::milliseconds(UNPLUG_POLL_MS);
    for (auto waited = std::chrono::milliseconds(0); waited < m_unplugSettle; waited += poll) {
        m_sleep(poll);
        if (m_backend.DeviceAttached(session.Handle()) == LIBUSB_ERROR_NO_DEVICE) {
            return LIBUSB_ERROR_NO_DEVICE;
        }
    }
    session.attachedAfterIoError = true;
    return result;
}

int PipeTable::Close(PipeId pipe) {
    auto found = m_pipes.find(pipe);
    if (found == m_pipes.end()) {
        return EBADF;
    }
    DeviceSession& session = *found->second.session;
    m_pipes.erase(found);
    --session.users;
    DropIfUnused(session);
    ShutdownIfIdle();
    return 0;
}

const PipeTable::Pipe* PipeTable::Find(PipeId pipe) const {
    auto found = m_pipes.find(pipe);
    return found == m_pipes.end() ? nullptr : &found->second;
}

void PipeTable::DropIfUnused(DeviceSession& session) {
    if (session.users > 0) {
        return;
    }
    session.Close();
    m_sessions.erase(session.Key());
}

void PipeTable::ShutdownIfIdle() {
    if (m_sessions.empty()) {
        m_backend.Shutdown();
    }
}

}  // namespace usb_layer
