#include "connection.h"

#include "bootloader.h"
#include "packet.h"
#include "state_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sim {

int Connection::Start(const std::string& statePath, std::shared_ptr<Connection>& connection) {
    std::shared_ptr<Connection> started(new Connection(statePath));
    if (int error = started->m_stateFile.Open(statePath, started->m_memory)) return error;
    connection = std::move(started);
    return 0;
}

int Connection::Receive(const std::uint8_t* bytes, std::size_t size, const Settings& settings) {
    if (m_vanished) return ENODEV;
    m_pending = Handle(bytes, size, settings);
    return 0;
}

std::optional<std::vector<std::uint8_t>> Connection::Handle(const std::uint8_t* bytes, std::size_t size,
                                                            const Settings& settings) {
    std::optional<Packet> packet = ParsePacket(bytes, size);
    if (!packet || packet->kind == CommandKind::Unknown) return std::nullopt;

    unsigned long n = ++m_commandCounts[static_cast<std::size_t>(packet->kind)];
    std::optional<FaultMode> fault = settings.faults.For(packet->kind, n);
    if (fault == FaultMode::Vanish) {
        m_vanished = true;
        return std::nullopt;
    }
    // Until the host has identified itself the bootloader ignores everything else.
    if (!m_identified && packet->kind != CommandKind::Identify) return std::nullopt;

    CommandOutcome outcome = RunCommand(*packet, m_memory, fault != FaultMode::Skip, settings.corruptRead);
    m_identified |= outcome.identified;
    if (outcome.memoryChanged) {
        // The change reaches the file before the host can see the answer.
        if (int error = m_stateFile.Save(m_memory)) {
            std::fprintf(stderr, "simulated mpusbapi: cannot save %s: %s\n", m_statePath.c_str(),
                         std::strerror(error));
            return std::nullopt;
        }
    }
    if (fault == FaultMode::NoAnswer) return std::nullopt;
    if (fault == FaultMode::Short && outcome.answer && !outcome.answer->empty()) outcome.answer->pop_back();
    return outcome.answer;
}

void Connection::ReleaseStateFile() {
    m_stateFile.Close();
}

int Connection::Answer(std::uint8_t* buffer, std::size_t length, std::size_t& received) {
    received = 0;
    if (m_vanished) return ENODEV;
    // An answer is taken whole: whatever the host does not read of it is lost.
    std::optional<std::vector<std::uint8_t>> answer = std::move(m_pending);
    m_pending.reset();
    if (length == 0) return 0;
    if (!answer) return ETIMEDOUT;
    received = std::min(length, answer->size());
    std::copy_n(answer->begin(), received, buffer);
    return 0;
}

}  // namespace sim
