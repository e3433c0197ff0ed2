/*
 * Reads and writes whole files with POSIX calls, opening and closing the file within each call.
 * The two loops at the top carry a transfer through short counts and signals, and their errno
 * result is passed on once the descriptor is closed. Nothing is kept between calls except errno
 * itself.
 */
#include "system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sim {

namespace {

int WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    off_t offset = 0;
    while (size > 0) {
        ssize_t done = pwrite(fd, data, size, offset);
        if (done < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // Moves past what was taken, so a short write resumes at the first byte still missing.
        data += done;
        size -= static_cast<std::size_t>(done);
        offset += done;
    }
    return 0;
}

int ReadAll(int fd, std::uint8_t* data, std::size_t size) {
    off_t offset = 0;
    while (size > 0) {
        ssize_t done = pread(fd, data, size, offset);
        if (done < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // Zero means the file ended early, for instance because it shrank after its size was
        // checked.
        if (done == 0) return EINVAL;
        data += done;
        size -= static_cast<std::size_t>(done);
        offset += done;
    }
    return 0;
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

int ReadWholeFile(const std::string& path, std::uint8_t* data, std::size_t size) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat info;
    int error = fstat(fd, &info) != 0 ? errno : 0;
    // Checked before reading, so a file of the wrong size leaves `data` untouched; a longer one
    // would otherwise pass, as ReadAll stops after `size` bytes.
    if (!error && static_cast<std::size_t>(info.st_size) != size) error = EINVAL;
    if (!error) error = ReadAll(fd, data, size);
    close(fd);
    return error;
}

int WriteFileInPlace(const std::string& path, const std::uint8_t* data, std::size_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    int error = WriteAll(fd, data, size);
    // A failed close counts as a failed write, but does not replace an earlier error, which is
    // nearer the cause.
    if (close(fd) != 0 && !error) error = errno;
    return error;
}

int AppendToFile(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    ssize_t done = write(fd, text.data(), text.size());
    // Taken before close can overwrite errno.
    int error = done < 0 ? errno : 0;
    close(fd);
    return error;
}

void SetCallError(int error) {
    errno = error;
}

}  // namespace sim
