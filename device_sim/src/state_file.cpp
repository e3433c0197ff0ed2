#include "state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

}  // namespace

int SaveState(const std::string& path, const DeviceMemory& memory) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    int error = WriteAll(fd, memory.program.data(), memory.program.size(), 0);
    if (!error) error = WriteAll(fd, memory.eeprom.data(), memory.eeprom.size(), kProgramSize);
    if (close(fd) != 0 && !error) error = errno;
    return error;
}

int LoadState(const std::string& path, DeviceMemory& memory) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) return errno;
        memory = DeviceMemory::Erased();
        return SaveState(path, memory);
    }
    struct stat info;
    int error = fstat(fd, &info) != 0 ? errno : 0;
    if (!error && static_cast<std::size_t>(info.st_size) != kStateFileSize) error = EINVAL;
    if (!error) error = ReadAll(fd, memory.program.data(), memory.program.size(), 0);
    if (!error) error = ReadAll(fd, memory.eeprom.data(), memory.eeprom.size(), kProgramSize);
    close(fd);
    return error;
}

}  // namespace sim
