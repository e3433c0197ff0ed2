#pragma once
// One connection to the device: from the opening of its pipes until the last
// of them is closed. Both pipes share it. It holds the device's memories as
// loaded from the state file, whether the host has identified itself, the
// answer waiting to be read and how many commands of each kind arrived.

#include "command_kind.h"
#include "device_memory.h"
#include "settings.h"
#include "state_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class Connection {
public:
    // Opens and loads (or creates) the state file, which stays open until
    // ReleaseStateFile(); returns 0 or an errno value.
    static int Start(const std::string& statePath, std::shared_ptr<Connection>& connection);

    // A packet arrives on the OUT pipe. Returns 0 when the transfer succeeded
    // (whatever the device makes of it) or an errno value.
    int Receive(const std::uint8_t* bytes, std::size_t size, const Settings& settings);

    // The host reads from the IN pipe. Returns 0 or an errno value.
    int Answer(std::uint8_t* buffer, std::size_t length, std::size_t& received);

    bool Vanished() const { return m_vanished; }

    // Closes the state file when the connection's last pipe is closed; a
    // later connection opens and loads it again.
    void ReleaseStateFile();

    int openPipes = 0;

private:
    explicit Connection(std::string statePath) : m_statePath(std::move(statePath)) {}

    std::optional<std::vector<std::uint8_t>> Handle(const std::uint8_t* bytes, std::size_t size,
                                                    const Settings& settings);

    std::string m_statePath;
    StateFile m_stateFile;  // open while the connection lasts
    DeviceMemory m_memory{};
    bool m_identified = false;
    bool m_vanished = false;
    std::array<unsigned long, KNOWN_KINDS> m_commandCounts{};
    std::optional<std::vector<std::uint8_t>> m_pending;
};

}  // namespace sim
