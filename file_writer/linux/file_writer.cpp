#include "file_writer.h"

#include "posix_file_calls.h"
#include "unpredictable_suffix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace fs = std::filesystem;

PosixFileCalls& FileWriterPosixCalls() {
    static PosixFileCalls calls{::fchmod, ::fchown, ::fsync};
    return calls;
}

namespace {

// How many unpredictable names are tried before giving up (a clash is
// practically impossible; a planted file or link is never opened).
constexpr int TEMP_NAME_ATTEMPTS = 8;
// Links may point at links; give up on a loop after as many hops as Linux.
constexpr int MAX_LINK_HOPS = 40;

// What fsync answers for a file or folder it cannot flush (a filesystem
// without folder flushes): nothing is lost, so no failure.
bool SyncUnsupported(int error) {
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP || error == EROFS || error == EBADF;
}

bool Synced(int fd) {
    return FileWriterPosixCalls().fsync(fd) == 0 || SyncUnsupported(errno);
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

// The replacement takes the old file's owner and permissions where the system
// allows. Only root may give a file away; a FAT, exFAT or NTFS medium mounted
// for all users (uid=0,umask=000) refuses a mode change to anyone but the
// mount's owner, and its files show the mount's mode anyway. Neither refusal
// is a failure: the new file then has what the medium gives it.
bool KeepOwnerAndMode(int fd, const struct stat& existing) {
    PosixFileCalls& calls = FileWriterPosixCalls();
    static_cast<void>(calls.fchown(fd, existing.st_uid, existing.st_gid));
    const mode_t wanted = existing.st_mode & 07777;
    struct stat now {};
    if (fstat(fd, &now) == 0 && (now.st_mode & 07777) == wanted) return true;
    if (calls.fchmod(fd, wanted) == 0) return true;
    return errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP;
}

FileWriteResult Failed(FileWriteStep step, int error, bool newBytesInPlace = false) {
    return FileWriteResult{step, static_cast<unsigned long>(error), newBytesInPlace};
}

FileWriteResult ReplaceInFolder(int folderFd, const std::string& name, const std::string& bytes,
                                const FileWriteOptions& options) {
    // The name itself, not what a link there points to: a link is replaced
    // (links the caller wants followed are resolved before).
    struct stat existing {};
    bool exists = false;
    if (fstatat(folderFd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(existing.st_mode)) return Failed(FileWriteStep::Check, EISDIR);
        if (!S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
            return Failed(FileWriteStep::Check, EINVAL);
        exists = S_ISREG(existing.st_mode);
    } else if (errno != ENOENT) {
        return Failed(FileWriteStep::Check, errno);
    }
    if (exists && options.writableOnly && faccessat(folderFd, name.c_str(), W_OK, 0) != 0)
        return Failed(FileWriteStep::Check, errno);

    std::string tempName;
    int fd = -1;
    for (int attempt = 0; attempt < TEMP_NAME_ATTEMPTS && fd < 0; ++attempt) {
        tempName = name + "." + UnpredictableSuffix() + ".tmp";
        // The mode is what the process's file creation mask allows, as for
        // any new file; the mask itself is never changed (other threads).
        fd = openat(folderFd, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Failed(FileWriteStep::CreateTemp, errno);

    const bool ok = (!exists || KeepOwnerAndMode(fd, existing)) && WriteWholeFile(fd, bytes);
    int error = errno;
    if (!ok) {
        close(fd);
        unlinkat(folderFd, tempName.c_str(), 0);
        return Failed(FileWriteStep::Write, error);
    }
    if (renameat(folderFd, tempName.c_str(), folderFd, name.c_str()) != 0) {
        error = errno;
        close(fd);
        unlinkat(folderFd, tempName.c_str(), 0);
        return Failed(FileWriteStep::Commit, error);
    }
    // FAT writes a file's size and first cluster into its folder entry with
    // the file, not with the rename, which leaves the new entry empty: the file
    // is flushed again under its new name, then the folder, so that a stick
    // pulled out next holds the whole file.
    bool flushed = Synced(fd);
    error = errno;
    if (close(fd) != 0 && flushed) {
        flushed = false;
        error = errno;
    }
    if (!flushed) return Failed(FileWriteStep::Flush, error, true);
    if (!Synced(folderFd)) return Failed(FileWriteStep::Flush, errno, true);
    return FileWriteResult{FileWriteStep::None, 0, true};
}

}  // namespace

bool FinalLinkTarget(const fs::path& path, fs::path& target, unsigned long& error) {
    target = path;
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat status {};
        if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t length = readlink(target.c_str(), link.data(), link.size() - 1);
        if (length < 0) {
            error = static_cast<unsigned long>(errno);
            return false;
        }
        const fs::path next(std::string(link.data(), static_cast<std::size_t>(length)));
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    error = ELOOP;
    return false;
}

FileWriteResult ReplaceFileInFolder(int folderFd, const std::string& name, const std::string& bytes) {
    return ReplaceInFolder(folderFd, name, bytes, FileWriteOptions{});
}

FileWriteResult ReplaceFileAtomically(const fs::path& given, const std::string& bytes,
                                      const FileWriteOptions& options) {
    fs::path target = given;
    unsigned long error = 0;
    if (options.followLinks && !FinalLinkTarget(given, target, error))
        return FileWriteResult{FileWriteStep::Check, error, false};
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return Failed(FileWriteStep::CreateTemp, errno);
    const FileWriteResult result = ReplaceInFolder(folderFd, target.filename().native(), bytes, options);
    close(folderFd);
    return result;
}

FileWriteResult OverwriteInPlace(const fs::path& target, const std::string& bytes,
                                 const std::string& previous) {
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);  // not emptied: the old bytes stay
    if (fd < 0) return Failed(FileWriteStep::Write, errno);
    FileWriteResult result{FileWriteStep::None, 0, true};
    if (!WriteWholeFile(fd, bytes)) {
        result = Failed(FileWriteStep::Write, errno);
        // The old bytes fit in the room the file already has.
        if (!WriteWholeFile(fd, previous)) result = Failed(FileWriteStep::Restore, errno);
    }
    close(fd);
    return result;
}
