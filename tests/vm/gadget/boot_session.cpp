#include "boot_session.h"

#include "bootloader.h"
#include "packet.h"
#include "state_file.h"

#include <cstdio>
#include <cstring>

namespace boot_gadget {

int BootSession::Begin() {
    m_identified = false;
    // Each plug-in reads the file anew, as a device powering up would.
    m_stateFile.Close();
    return m_stateFile.Open(m_statePath, m_memory);
}

std::optional<std::vector<std::uint8_t>> BootSession::Handle(const std::uint8_t* bytes, std::size_t size) {
    const std::optional<sim::Packet> packet = sim::ParsePacket(bytes, size);
    if (!packet || packet->kind == sim::CommandKind::Unknown) return std::nullopt;
    if (!m_identified && packet->kind != sim::CommandKind::Identify) return std::nullopt;

    sim::CommandOutcome outcome = sim::RunCommand(*packet, m_memory, true, {});
    m_identified |= outcome.identified;
    if (outcome.memoryChanged) {
        // The change is in the file before the host can read the answer.
        if (const int error = m_stateFile.Save(m_memory)) {
            std::fprintf(stderr, "bootloader gadget: cannot save %s: %s\n", m_statePath.c_str(),
                         std::strerror(error));
            return std::nullopt;
        }
    }
    return outcome.answer;
}

}  // namespace boot_gadget
