/*
 * Carries out the simulator's file operations with POSIX calls and hands errno back as the return
 * value. OpenReadWrite yields the handle that the size, read and write functions work on until
 * CloseFile. Reads and writes pass their own offset, so they neither use nor move the descriptor's
 * file position. Appending to a file opens and closes a descriptor of its own.
 */
#include "system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sim {

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

int OpenReadWrite(const std::string& path, FileHandle& file, bool& created) {
    created = false;
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL ties `created` to a file made by this very call: if another process makes it
        // between the two opens, this one fails with EEXIST.
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        created = fd >= 0;
    }
    if (fd < 0) return errno;
    file = fd;
    return 0;
}

int FileSize(FileHandle file, std::uint64_t& size) {
    struct stat info;
    if (fstat(static_cast<int>(file), &info) != 0) return errno;
    size = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

int ReadAt(FileHandle file, std::uint64_t offset, std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t done = pread(static_cast<int>(file), data, size, static_cast<off_t>(offset));
        if (done < 0) {
            // A signal arrived before any byte was read, so the same piece is asked for again.
            if (errno == EINTR) continue;
            return errno;
        }
        // The file ended while bytes were still wanted; without this exit the loop would never
        // finish.
        if (done == 0) return EINVAL;
        data += done;
        size -= static_cast<std::size_t>(done);
        offset += static_cast<std::uint64_t>(done);
    }
    return 0;
}

int WriteAt(FileHandle file, std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t done = pwrite(static_cast<int>(file), data, size, static_cast<off_t>(offset));
        if (done < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write may take fewer bytes than asked: after 4096 of 33024, the next round writes
        // 28928 at offset 4096.
        data += done;
        size -= static_cast<std::size_t>(done);
        offset += static_cast<std::uint64_t>(done);
    }
    return 0;
}

void CloseFile(FileHandle file) {
    if (file != NO_FILE) close(static_cast<int>(file));
}

int AppendToFile(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    ssize_t done = write(fd, text.data(), text.size());
    // Saved before close, which may change errno.
    int error = done < 0 ? errno : 0;
    close(fd);
    return error;
}

void SetCallError(int error) {
    errno = error;
}

}  // namespace sim
