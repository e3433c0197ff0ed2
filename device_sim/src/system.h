#pragma once
// What the simulated device needs from the operating system: a few file
// operations and the way a failed call tells its caller why. One source file
// per platform (posix/, windows/). Errors are errno values throughout; only
// SetCallError turns them into what the platform's library would report.

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

// `path` made absolute against the current working folder; unchanged when it
// is empty, already absolute or the folder cannot be found.
std::string AbsolutePath(const std::string& path);

// Reads exactly `size` bytes from the start of the file. 0, ENOENT when the
// file is missing, EINVAL when it holds another number of bytes, or another
// errno value.
int ReadWholeFile(const std::string& path, std::uint8_t* data, std::size_t size);

// Writes `size` bytes from the start of the file, creating it when missing.
// The file is written in place, never truncated first, so that a reader never
// sees it empty. 0 or an errno value.
int WriteFileInPlace(const std::string& path, const std::uint8_t* data, std::size_t size);

// Appends `text` in one write call (so that lines of several processes do
// not interleave), creating the file when missing. 0 or an errno value.
int AppendToFile(const std::string& path, const std::string& text);

// Reports a failed entry-point call the platform's way: errno on Linux; on
// Windows the thread's last error (GetLastError), as the real library does,
// with a vanished device as ERROR_INVALID_HANDLE.
void SetCallError(int error);

}  // namespace sim
