#include "posix_atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace fs = std::filesystem;

namespace {

// How many unpredictable names are tried before giving up (a clash is
// practically impossible; a planted file or link is never opened).
constexpr int TEMP_NAME_ATTEMPTS = 8;

// What fsync answers for a file or folder it cannot flush (a filesystem
// without folder flushes): nothing is lost, so no failure.
bool SyncUnsupported(int error) {
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP || error == EROFS || error == EBADF;
}

bool Synced(int fd) {
    return fsync(fd) == 0 || SyncUnsupported(errno);
}

bool WriteAllAt(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes `bytes` from the start of the open file, cuts it there and flushes it.
bool WriteWholeFile(int fd, const std::string& bytes) {
    return WriteAllAt(fd, bytes) && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && Synced(fd);
}

FileWriteResult Failed(FileWriteStep step, int error) {
    return FileWriteResult{step, static_cast<unsigned long>(error)};
}

}  // namespace

FileWriteResult ReplaceFileInFolder(int folderFd, const std::string& name, const std::string& bytes) {
    struct stat existing {};
    const bool exists = fstatat(folderFd, name.c_str(), &existing, 0) == 0;

    std::string tempName;
    int fd = -1;
    for (int attempt = 0; attempt < TEMP_NAME_ATTEMPTS && fd < 0; ++attempt) {
        tempName = name + "." + UnpredictableSuffix() + ".tmp";
        fd = openat(folderFd, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Failed(FileWriteStep::CreateTemp, errno);

    bool ok = true;
    if (exists) {
        // The replacement takes the old file's owner where allowed (only root
        // may give a file away; otherwise it stays the writer's) and its rights.
        const bool ownerKept = fchown(fd, existing.st_uid, existing.st_gid) == 0;
        static_cast<void>(ownerKept);
        ok = fchmod(fd, existing.st_mode & 07777) == 0;
    }
    ok = ok && WriteWholeFile(fd, bytes);
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlinkat(folderFd, tempName.c_str(), 0);
        return Failed(FileWriteStep::Write, error);
    }
    if (renameat(folderFd, tempName.c_str(), folderFd, name.c_str()) != 0) {
        error = errno;
        unlinkat(folderFd, tempName.c_str(), 0);
        return Failed(FileWriteStep::Commit, error);
    }
    // The new entry must be on the medium too (a stick pulled out next).
    if (!Synced(folderFd)) return Failed(FileWriteStep::Commit, errno);
    return FileWriteResult{};
}

FileWriteResult ReplaceFileAtomically(const fs::path& target, const std::string& bytes) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return Failed(FileWriteStep::CreateTemp, errno);
    const FileWriteResult result = ReplaceFileInFolder(folderFd, target.filename().native(), bytes);
    close(folderFd);
    return result;
}

FileWriteResult OverwriteInPlace(const fs::path& target, const std::string& bytes,
                                 const std::string& previous) {
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);  // not emptied: the old bytes stay
    if (fd < 0) return Failed(FileWriteStep::Write, errno);
    FileWriteResult result;
    if (!WriteWholeFile(fd, bytes)) {
        result = Failed(FileWriteStep::Write, errno);
        // The old bytes fit in the room the file already has.
        if (!WriteWholeFile(fd, previous)) result = Failed(FileWriteStep::Restore, errno);
    }
    close(fd);
    return result;
}
