#include "boot_session.h"

#include "bootloader.h"
#include "packet.h"
#include "state_file.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace boot_gadget {

namespace {

// The number in the file, or 0 when there is no file or no number in it.
unsigned long ReadUnplugCount(const std::string& path) {
    unsigned long count = 0;
    if (path.empty()) return 0;
    std::ifstream file(path);
    if (!(file >> count)) return 0;
    return count;
}

}  // namespace

int BootSession::Begin() {
    m_identified = false;
    m_commandsRun = 0;
    m_unplugAfter = ReadUnplugCount(m_unplugCountPath);
    if (m_unplugAfter != 0)
        std::printf("bootloader gadget: unplugs itself after command %lu\n", m_unplugAfter);
    std::fflush(stdout);
    // Each plug-in reads the file anew, as a device powering up would.
    m_stateFile.Close();
    return m_stateFile.Open(m_statePath, m_memory);
}

std::optional<std::vector<std::uint8_t>> BootSession::Handle(const std::uint8_t* bytes, std::size_t size) {
    const std::optional<sim::Packet> packet = sim::ParsePacket(bytes, size);
    if (!packet || packet->kind == sim::CommandKind::Unknown) return std::nullopt;
    if (!m_identified && packet->kind != sim::CommandKind::Identify) return std::nullopt;

    ++m_commandsRun;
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
