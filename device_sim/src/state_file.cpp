#include "state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace sim {

namespace {

// Writes in place rather than truncating first, so that a reader never sees
// a half-written file and a killed process leaves the last state behind.
int WriteAll(int fd, const std::uint8_t* data, std::size_t size, off_t offset) {
    while (size > 0) {
        ssize_t done = pwrite(fd, data, size, offset);
        if (done < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
        offset += done;
    }
    return 0;
}

int ReadAll(int fd, std::uint8_t* data, std::size_t size, off_t offset) {
    while (size > 0) {
        ssize_t done = pread(fd, data, size, offset);
        if (done < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (done == 0) return EINVAL;
        data += done;
        size -= static_cast<std::size_t>(done);
        offset += done;
    }
    return 0;
}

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
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) return errno;
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return errno;
        memory = DeviceMemory::Erased();
        written_ = FileBytes(memory);
        if (int error = WriteAll(fd, written_.data(), written_.size(), 0)) {
            close(fd);
            return error;
        }
        fd_ = fd;
        return 0;
    }
    struct stat info;
    int error = fstat(fd, &info) != 0 ? errno : 0;
    if (!error && static_cast<std::size_t>(info.st_size) != kStateFileSize) error = EINVAL;
    if (!error) error = ReadAll(fd, written_.data(), written_.size(), 0);
    if (error) {
        close(fd);
        return error;
    }
    std::copy(written_.begin(), written_.begin() + kProgramSize, memory.program.begin());
    std::copy(written_.begin() + kProgramSize, written_.end(), memory.eeprom.begin());
    fd_ = fd;
    return 0;
}

int StateFile::Save(const DeviceMemory& memory) {
    if (fd_ < 0) return EBADF;
    const std::array<std::uint8_t, kStateFileSize> now = FileBytes(memory);
    const auto first = std::mismatch(now.begin(), now.end(), written_.begin()).first;
    if (first == now.end()) return 0;
    const auto last = std::mismatch(now.rbegin(), now.rend(), written_.rbegin()).first.base();
    const std::size_t from = static_cast<std::size_t>(first - now.begin());
    const std::size_t count = static_cast<std::size_t>(last - first);
    if (int error = WriteAll(fd_, now.data() + from, count, static_cast<off_t>(from))) return error;
    std::copy(first, last, written_.begin() + from);
    return 0;
}

void StateFile::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

}  // namespace sim
