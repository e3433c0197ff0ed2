/*
 * Keeps the open pipes and passes each host call to the connection behind its handle. Open checks
 * its arguments, lets Join share or start a Connection and hands out the Pipe's own address as the
 * handle; Write, Read and Close look that address up in pipes_ before using it. Settings are read
 * on first use and kept until the next Refresh. There is no locking in here, so callers must make
 * their calls one at a time.
 */
#include "bus.h"

#include "device_clock.h"
#include "system.h"
#include "text.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace sim {

namespace {

constexpr char kSelector[] = "vid_04d8&pid_000b";
constexpr char kEndpoint[] = "\\MCHP_EP1";
constexpr std::uint32_t kDirectionOut = 0;
constexpr std::uint32_t kDirectionIn = 1;

}  // namespace

void Bus::Refresh() {
    settings_ = ReadSettings();
    settingsRead_ = true;
}

const Settings& Bus::settings() {
    if (!settingsRead_) Refresh();
    return settings_;
}

std::uint32_t Bus::DeviceCount(const char* selector) {
    // Set even when the selector does not match, so any count makes the next successful Join start
    // a new connection.
    countedSinceOpen_ = true;
    if (!EqualsIgnoringCase(selector, kSelector)) return 0;
    return static_cast<std::uint32_t>(settings().devices);
}

int Bus::Open(std::uint32_t instance, const char* selector, const char* endpoint, std::uint32_t direction,
              void*& handle) {
    handle = nullptr;
    const Settings& s = settings();
    if (!EqualsIgnoringCase(selector, kSelector) || instance >= s.devices) return ENODEV;
    if (!EqualsIgnoringCase(endpoint, kEndpoint)) return ENOENT;
    if (direction != kDirectionOut && direction != kDirectionIn) return EINVAL;
    if ((direction == kDirectionOut && s.failOpenOut) || (direction == kDirectionIn && s.failOpenIn))
        return EBUSY;

    std::shared_ptr<Connection> connection;
    DeviceClockScope clock(DeviceClockPart::Bookkeeping);
    if (int error = Join(connection)) return error;
    auto pipe = std::make_unique<Pipe>(Pipe{connection, direction});
    handle = pipe.get();
    pipes_[handle] = std::move(pipe);
    // Raised only once the pipe is registered, so an Open that fails earlier leaves the count as
    // it was.
    ++connection->openPipes;
    return 0;
}

// The first open after a device count, or after every pipe was closed, begins
// a new connection; any other open shares the current one.
int Bus::Join(std::shared_ptr<Connection>& connection) {
    // Opening OUT and then IN shares one connection: the second open finds openPipes at 1 and no
    // count in between.
    if (current_ && current_->openPipes > 0 && !countedSinceOpen_) {
        if (current_->vanished()) return ENODEV;
        connection = current_;
        return 0;
    }
    // The state file stays where it was when the connection began, even if the
    // working folder changes while it is open.
    if (int error = Connection::Start(AbsolutePath(settings().statePath), connection)) return error;
    // A connection replaced here lives on while older pipes still hold their shared_ptr to it.
    current_ = connection;
    countedSinceOpen_ = false;
    return 0;
}

Bus::Pipe* Bus::Find(void* handle, std::uint32_t direction, int& error) {
    // The lookup only compares pointer values, so an unknown handle yields EBADF without being
    // dereferenced.
    auto found = pipes_.find(handle);
    if (found == pipes_.end()) {
        error = EBADF;
        return nullptr;
    }
    if (found->second->direction != direction) {
        error = EINVAL;
        return nullptr;
    }
    return found->second.get();
}

int Bus::Write(void* handle, const void* data, std::size_t size) {
    int error = 0;
    Pipe* pipe = Find(handle, kDirectionOut, error);
    if (!pipe) return error;
    if (size > 0 && !data) return EFAULT;
    // The sleep has its own block so that its clock stops before the bookkeeping clock starts; no
    // time is counted twice.
    if (settings().latencyMs > 0) {
        DeviceClockScope clock(DeviceClockPart::Latency);
        std::this_thread::sleep_for(std::chrono::milliseconds(settings().latencyMs));
    }
    DeviceClockScope clock(DeviceClockPart::Bookkeeping);
    return pipe->connection->Receive(static_cast<const std::uint8_t*>(data), size, settings());
}

int Bus::Read(void* handle, void* data, std::size_t size, std::size_t& received) {
    received = 0;
    int error = 0;
    Pipe* pipe = Find(handle, kDirectionIn, error);
    if (!pipe) return error;
    if (size > 0 && !data) return EFAULT;
    DeviceClockScope clock(DeviceClockPart::Bookkeeping);
    return pipe->connection->Answer(static_cast<std::uint8_t*>(data), size, received);
}

int Bus::Close(void* handle) {
    auto found = pipes_.find(handle);
    if (found == pipes_.end()) return EBADF;
    Connection& connection = *found->second->connection;
    // The file is released before the erase, because the pipe may own the connection's last
    // shared_ptr and the reference would then dangle.
    if (--connection.openPipes == 0) connection.ReleaseStateFile();
    pipes_.erase(found);
    return 0;
}

}  // namespace sim
