#pragma once
// What the simulated device needs from the operating system: a few file
// operations and the way a failed call tells its caller why. One source file
// per platform (linux/, windows/). Errors are errno values throughout; only
// SetCallError turns them into what the platform's library would report.

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

// `path` made absolute against the current working folder; unchanged when it
// is empty, already absolute or the folder cannot be found.
std::string AbsolutePath(const std::string& path);

// A file kept open for reading and writing at given offsets.
using FileHandle = std::intptr_t;
constexpr FileHandle NO_FILE = -1;

// Opens the file for reading and writing; a missing file is created empty and
// `created` set. 0 or an errno value.
int OpenReadWrite(const std::string& path, FileHandle& file, bool& created);
// The file's size in bytes. 0 or an errno value.
int FileSize(FileHandle file, std::uint64_t& size);
// Exactly `size` bytes at `offset`; EINVAL when the file ends before. 0 or an
// errno value.
int ReadAt(FileHandle file, std::uint64_t offset, std::uint8_t* data, std::size_t size);
// `size` bytes at `offset`, in place. 0 or an errno value.
int WriteAt(FileHandle file, std::uint64_t offset, const std::uint8_t* data, std::size_t size);
void CloseFile(FileHandle file);

// Appends `text` in one write call (so that lines of several processes do
// not interleave), creating the file when missing. 0 or an errno value.
int AppendToFile(const std::string& path, const std::string& text);

// Reports a failed entry-point call the platform's way: errno on Linux; on
// Windows the thread's last error (GetLastError), as the real library does,
// with a vanished device as ERROR_INVALID_HANDLE.
void SetCallError(int error);

}  // namespace sim
