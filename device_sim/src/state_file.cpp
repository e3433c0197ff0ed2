/*
 * Loads a device's memories from a file and writes later changes back, using a copy of the file's
 * contents to find them. Open fills that copy, from fresh erased memory or from the file, and Save
 * compares against it. Save therefore needs a successful Open first and returns EBADF without one.
 */
#include "state_file.h"

#include <algorithm>
#include <cerrno>

namespace sim {

namespace {

// The file's bytes: program memory, then EEPROM.
std::array<std::uint8_t, STATE_FILE_SIZE> FileBytes(const DeviceMemory& memory) {
    std::array<std::uint8_t, STATE_FILE_SIZE> bytes;
    std::copy(memory.program.begin(), memory.program.end(), bytes.begin());
    std::copy(memory.eeprom.begin(), memory.eeprom.end(), bytes.begin() + PROGRAM_SIZE);
    return bytes;
}

}  // namespace

StateFile::~StateFile() {
    Close();
}

int StateFile::Open(const std::string& path, DeviceMemory& memory) {
    // Releases any earlier file, so after a failed open no handle is held.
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
        m_written = FileBytes(memory);
        error = WriteAt(file, 0, m_written.data(), m_written.size());
    } else {
        std::uint64_t size = 0;
        error = FileSize(file, size);
        if (!error && size != STATE_FILE_SIZE) error = EINVAL;
        // Read into the copy first: `memory` is not touched unless the whole file arrived.
        if (!error) error = ReadAt(file, 0, m_written.data(), m_written.size());
        if (!error) {
            std::copy(m_written.begin(), m_written.begin() + PROGRAM_SIZE, memory.program.begin());
            std::copy(m_written.begin() + PROGRAM_SIZE, m_written.end(), memory.eeprom.begin());
        }
    }
    if (error) {
        CloseFile(file);
        return error;
    }
    m_file = file;
    return 0;
}

int StateFile::Save(const DeviceMemory& memory) {
    if (m_file == NO_FILE) return EBADF;
    const std::array<std::uint8_t, STATE_FILE_SIZE> now = FileBytes(memory);
    const auto first = std::mismatch(now.begin(), now.end(), m_written.begin()).first;
    if (first == now.end()) return 0;
    // Searching backwards, base() lands just past the last difference. If bytes 10 and 14 changed,
    // `from` is 10 and `count` is 5, so 11 to 13 are rewritten unchanged. The return above
    // guarantees that a difference exists.
    const auto last = std::mismatch(now.rbegin(), now.rend(), m_written.rbegin()).first.base();
    const std::size_t from = static_cast<std::size_t>(first - now.begin());
    const std::size_t count = static_cast<std::size_t>(last - first);
    if (int error = WriteAt(m_file, from, now.data() + from, count)) return error;
    // Updated after the write succeeded; on failure the copy stays old, so the next save still
    // sees these bytes as changed.
    std::copy(first, last, m_written.begin() + from);
    return 0;
}

void StateFile::Close() {
    CloseFile(m_file);
    m_file = NO_FILE;
}

}  // namespace sim
