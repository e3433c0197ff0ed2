#include "call_log.h"

#include "command_kind.h"
#include "packet.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>

namespace sim {

void AppendLogLine(const std::string& path, const std::string& line) {
    if (path.empty()) return;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::string text = line + "\n";
    // One write call per line, so lines of different processes do not interleave.
    ssize_t ignored = write(fd, text.data(), text.size());
    (void)ignored;
    close(fd);
}

std::string DescribeWrite(const void* data, std::size_t size) {
    Header header = data ? PeekHeader(static_cast<const std::uint8_t*>(data), size) : Header{};
    const char* name = size > 0 && data ? KindName(KindOfCode(header.code)) : KindName(CommandKind::Unknown);
    char line[96];
    std::snprintf(line, sizeof line, "Write %s 0x%04X %zu", name, static_cast<unsigned>(header.address),
                  size);
    return line;
}

}  // namespace sim
