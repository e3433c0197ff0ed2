/*
 * Builds the log text for a write and appends finished lines to the log file, opening the file
 * only inside AppendToFile.
 */
#include "call_log.h"

#include "command_kind.h"
#include "packet.h"
#include "system.h"

#include <cstdio>

namespace sim {

void AppendLogLine(const std::string& path, const std::string& line) {
    if (path.empty()) return;
    AppendToFile(path, line + "\n");  // a log that cannot be written is skipped
}

std::string DescribeWrite(const void* data, std::size_t size) {
    Header header = data ? PeekHeader(static_cast<const std::uint8_t*>(data), size) : Header{};
    // With no bytes to decode the kind is unknown: a null pointer with size 7 gives "Write unknown
    // 0x0000 7".
    const char* name = size > 0 && data ? KindName(KindOfCode(header.code)) : KindName(CommandKind::Unknown);
    char line[96];
    std::snprintf(line, sizeof line, "Write %s 0x%04X %zu", name, static_cast<unsigned>(header.address),
                  size);
    return line;
}

}  // namespace sim
