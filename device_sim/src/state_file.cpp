/*
 * Keeps a device's memories in one file, with written_ as the image of what that file holds. Open
 * fills both the image and the caller's memory; Save compares the memory with the image and writes
 * the span that differs. Save needs a successful Open before it.
 */
#include "state_file.h"

#include <algorithm>
#include <cerrno>

namespace sim {

namespace {

// The file's bytes: program memory, then EEPROM.
std::array<std::uint8_t, kStateFileSize> FileBytes(const DeviceMemory& memory) {
    std::array<std::uint8_t, kStateFileSize> bytes;
    std::copy(memory.program.begin(), memory.program.end(), bytes.begin());
    std::copy(memory.eeprom.begin(), memory.eeprom.end(), bytes.begin() + kProgramSize);
    return bytes;
}

}  // namespace

StateFile::~StateFile() {
    Close();
}

int StateFile::Open(const std::string& path, DeviceMemory& memory) {
    Close();
    FileHandle file = NO_FILE;
    bool created = false;
    if (int error = OpenReadWrite(path, file, created)) return error;
    int error = 0;
    if (created) {
        // A new device is erased. The file is written in place, never
        // truncated, so that a reader never sees a half-written file and a
        // killed process leaves the last state behind.
        memory = DeviceMemory::Erased();
        written_ = FileBytes(memory);
        error = WriteAt(file, 0, written_.data(), written_.size());
    } else {
        std::uint64_t size = 0;
        error = FileSize(file, size);
        if (!error && size != kStateFileSize) error = EINVAL;
        if (!error) error = ReadAt(file, 0, written_.data(), written_.size());
        // The caller's memory is filled only after the size check and the read, so a refused
        // existing file leaves it untouched.
        if (!error) {
            std::copy(written_.begin(), written_.begin() + kProgramSize, memory.program.begin());
            std::copy(written_.begin() + kProgramSize, written_.end(), memory.eeprom.begin());
        }
    }
    if (error) {
        CloseFile(file);
        return error;
    }
    // Kept only once loading has succeeded; after a failure the member stays NO_FILE and Save
    // answers EBADF.
    file_ = file;
    return 0;
}

int StateFile::Save(const DeviceMemory& memory) {
    if (file_ == NO_FILE) return EBADF;
    const std::array<std::uint8_t, kStateFileSize> now = FileBytes(memory);
    const auto first = std::mismatch(now.begin(), now.end(), written_.begin()).first;
    if (first == now.end()) return 0;
    // The backward search stops at the last changed byte, and base() is the position after it.
    // With bytes 5 and 9 changed, first is 5 and last is 10: 5 bytes go out from offset 5, the
    // unchanged 6 to 8 included.
    const auto last = std::mismatch(now.rbegin(), now.rend(), written_.rbegin()).first.base();
    const std::size_t from = static_cast<std::size_t>(first - now.begin());
    const std::size_t count = static_cast<std::size_t>(last - first);
    if (int error = WriteAt(file_, from, now.data() + from, count)) return error;
    // Updated after the write, so that bytes of a failed write still count as changed.
    std::copy(first, last, written_.begin() + from);
    return 0;
}

void StateFile::Close() {
    CloseFile(file_);
    // Makes a second Close harmless, such as the destructor's after an explicit one.
    file_ = NO_FILE;
}

}  // namespace sim
