#include "bus.h"

#include "device_clock.h"
#include "system.h"
#include "text.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace sim {

namespace {

constexpr char SELECTOR[] = "vid_04d8&pid_000b";
constexpr char ENDPOINT[] = "\\MCHP_EP1";
constexpr std::uint32_t DIRECTION_OUT = 0;
constexpr std::uint32_t DIRECTION_IN = 1;

}  // namespace

void Bus::Refresh() {
    m_settings = ReadSettings();
    m_settingsRead = true;
}

const Settings& Bus::CurrentSettings() {
    if (!m_settingsRead) Refresh();
    return m_settings;
}

std::uint32_t Bus::DeviceCount(const char* selector) {
    m_countedSinceOpen = true;
    if (!EqualsIgnoringCase(selector, SELECTOR)) return 0;
    return static_cast<std::uint32_t>(CurrentSettings().devices);
}

int Bus::Open(std::uint32_t instance, const char* selector, const char* endpoint, std::uint32_t direction,
              void*& handle) {
    handle = nullptr;
    const Settings& s = CurrentSettings();
    if (!EqualsIgnoringCase(selector, SELECTOR) || instance >= s.devices) return ENODEV;
    if (!EqualsIgnoringCase(endpoint, ENDPOINT)) return ENOENT;
    if (direction != DIRECTION_OUT && direction != DIRECTION_IN) return EINVAL;
    if ((direction == DIRECTION_OUT && s.failOpenOut) || (direction == DIRECTION_IN && s.failOpenIn))
        return EBUSY;

    std::shared_ptr<Connection> connection;
    DeviceClockScope clock(DeviceClockPart::Bookkeeping);
    if (int error = Join(connection)) return error;
    auto pipe = std::make_unique<Pipe>(Pipe{connection, direction});
    handle = pipe.get();
    m_pipes[handle] = std::move(pipe);
    ++connection->openPipes;
    return 0;
}

// The first open after a device count, or after every pipe was closed, begins
// a new connection; any other open shares the current one.
int Bus::Join(std::shared_ptr<Connection>& connection) {
    if (m_current && m_current->openPipes > 0 && !m_countedSinceOpen) {
        if (m_current->Vanished()) return ENODEV;
        connection = m_current;
        return 0;
    }
    // The state file stays where it was when the connection began, even if the
    // working folder changes while it is open.
    if (int error = Connection::Start(AbsolutePath(CurrentSettings().statePath), connection)) return error;
    m_current = connection;
    m_countedSinceOpen = false;
    return 0;
}

Bus::Pipe* Bus::Find(void* handle, std::uint32_t direction, int& error) {
    auto found = m_pipes.find(handle);
    if (found == m_pipes.end()) {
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
    Pipe* pipe = Find(handle, DIRECTION_OUT, error);
    if (!pipe) return error;
    if (size > 0 && !data) return EFAULT;
    if (CurrentSettings().latencyMs > 0) {
        DeviceClockScope clock(DeviceClockPart::Latency);
        std::this_thread::sleep_for(std::chrono::milliseconds(CurrentSettings().latencyMs));
    }
    DeviceClockScope clock(DeviceClockPart::Bookkeeping);
    return pipe->connection->Receive(static_cast<const std::uint8_t*>(data), size, CurrentSettings());
}

int Bus::Read(void* handle, void* data, std::size_t size, std::size_t& received) {
    received = 0;
    int error = 0;
    Pipe* pipe = Find(handle, DIRECTION_IN, error);
    if (!pipe) return error;
    if (size > 0 && !data) return EFAULT;
    DeviceClockScope clock(DeviceClockPart::Bookkeeping);
    return pipe->connection->Answer(static_cast<std::uint8_t*>(data), size, received);
}

int Bus::Close(void* handle) {
    auto found = m_pipes.find(handle);
    if (found == m_pipes.end()) return EBADF;
    Connection& connection = *found->second->connection;
    if (--connection.openPipes == 0) connection.ReleaseStateFile();
    m_pipes.erase(found);
    return 0;
}

}  // namespace sim
