#pragma once
// One line per entry-point call, appended to the file MPUSB_SIM_LOG names.
// The file is opened and closed for every line so a test sees each call at
// once, even when the process is killed.

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

// Does nothing when path is empty; a log that cannot be written is skipped.
void AppendLogLine(const std::string& path, const std::string& line);

// "Write <command> 0x<address> <bytes sent>", e.g. "Write erase 0x0700 7".
std::string DescribeWrite(const void* data, std::size_t size);

}  // namespace sim
