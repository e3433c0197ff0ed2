#pragma once
// The simulated USB bus: whether the device is attached, the pipes the host
// has open and the connection they belong to. Every function returns 0 or
// an errno value; the entry points turn that into the library's results.

#include "connection.h"
#include "settings.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace sim {

class Bus {
public:
    // Re-reads the environment; done at every device count and every open.
    void Refresh();
    const Settings& CurrentSettings();

    std::uint32_t DeviceCount(const char* selector);
    int Open(std::uint32_t instance, const char* selector, const char* endpoint, std::uint32_t direction,
             void*& handle);
    int Write(void* handle, const void* data, std::size_t size);
    int Read(void* handle, void* data, std::size_t size, std::size_t& received);
    int Close(void* handle);

private:
    struct Pipe {
        std::shared_ptr<Connection> connection;
        std::uint32_t direction;
    };

    Pipe* Find(void* handle, std::uint32_t direction, int& error);
    int Join(std::shared_ptr<Connection>& connection);

    Settings m_settings;
    bool m_settingsRead = false;
    std::shared_ptr<Connection> m_current;
    bool m_countedSinceOpen = false;  // the next open starts a new connection
    std::map<void*, std::unique_ptr<Pipe>> m_pipes;
};

}  // namespace sim
