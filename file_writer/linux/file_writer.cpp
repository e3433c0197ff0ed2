#include "file_writer.h"

#include "linux_file_calls.h"
#include "unpredictable_suffix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

namespace fs = std::filesystem;

LinuxFileCalls& FileWriterLinuxCalls() {
    static LinuxFileCalls calls{::fchmod, ::fchown, ::fsync};
    return calls;
}

namespace {

// How many unpredictable names are tried before giving up (a clash is
// practically impossible; a planted file or link is never opened).
constexpr int TEMP_NAME_ATTEMPTS = 8;
// Links may point at links; give up on a loop after as many hops as Linux.
constexpr int MAX_LINK_HOPS = 40;

// What fsync answers for a folder on a filesystem that keeps no folder
// flushes (some network and FUSE filesystems): the folder's entries are as
// safe as that filesystem makes them, so no failure. For a file every
// failure counts: a filesystem without flushes answers success (FUSE), and
// EINVAL or EROFS are for pipes and sockets, which are never written here;
// EROFS after the swap means the medium went read-only (a remount on errors).
bool FolderSyncUnsupported(int error) {
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP;
}

bool Synced(int fd) {
    return FileWriterLinuxCalls().fsync(fd) == 0;
}

bool FolderSynced(int fd) {
    return FileWriterLinuxCalls().fsync(fd) == 0 || FolderSyncUnsupported(errno);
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
    LinuxFileCalls& calls = FileWriterLinuxCalls();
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
    if (!FolderSynced(folderFd)) return Failed(FileWriteStep::Flush, errno, true);
    return FileWriteResult{FileWriteStep::None, 0, true};
}

// The folder a name was found in, held open, with the name itself.
class HeldName {
public:
    HeldName() = default;
    HeldName(const HeldName&) = delete;
    HeldName& operator=(const HeldName&) = delete;
    ~HeldName() { Close(); }

    int Folder() const { return m_folder; }
    void Hold(int folder) {
        Close();
        m_folder = folder;
    }

    std::string name;
    fs::path shown;  // the folder's path as reached, for messages

private:
    void Close() {
        if (m_folder >= 0) close(m_folder);
        m_folder = -1;
    }
    int m_folder = -1;
};

// The kernel's rule for links in sticky folders that others may write
// (fs.protected_symlinks): followed for the link's owner and for links the
// folder's owner made; any link in another folder.
bool MayFollow(const struct stat& link, const struct stat& folder) {
    if (!(folder.st_mode & S_ISVTX) || !(folder.st_mode & S_IWOTH)) return true;
    return link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

std::vector<std::string> NamesOf(const std::string& path) {
    std::vector<std::string> names;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        const std::size_t end = std::min(path.find('/', begin), path.size());
        if (end > begin) names.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return names;
}

int OpenFolder(const char* path) {
    return open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Walks `path` name by name from the folder it starts in, each name looked
// at through the folder held open: links are followed under MayFollow (and
// at most MAX_LINK_HOPS of them), folders entered as the very folder seen.
// Ends holding the folder of the last name, which need not exist.
FileWriteResult WalkToFinalName(const fs::path& path, HeldName& held) {
    const std::string text = path.native();
    const bool absolute = !text.empty() && text[0] == '/';
    held.Hold(OpenFolder(absolute ? "/" : "."));
    held.shown = absolute ? fs::path("/") : fs::path();
    if (held.Folder() < 0) return Failed(FileWriteStep::CreateTemp, errno);
    std::vector<std::string> pending = NamesOf(text);
    std::reverse(pending.begin(), pending.end());  // the next name at the back
    if (pending.empty()) pending.push_back(".");
    int hops = 0;
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        const bool last = pending.empty();
        if (name == "." && !last) continue;
        const int found = openat(held.Folder(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat status {};
        if (found < 0 || fstat(found, &status) != 0) {
            const int error = errno;
            if (found >= 0) close(found);
            if (last && error == ENOENT) {
                held.name = name;
                return FileWriteResult{};
            }
            return Failed(last ? FileWriteStep::Check : FileWriteStep::CreateTemp, error);
        }
        if (S_ISLNK(status.st_mode)) {
            struct stat folder {};
            std::vector<char> link(PATH_MAX + 1);
            ssize_t length = -1;
            if (fstat(held.Folder(), &folder) != 0 || !MayFollow(status, folder)) {
                close(found);
                held.name = name;
                return Failed(FileWriteStep::ForeignLink, EACCES);
            }
            if (++hops > MAX_LINK_HOPS) {
                close(found);
                held.name = name;
                return Failed(FileWriteStep::Check, ELOOP);
            }
            // The link opened above, not whatever has its name by now.
            length = readlinkat(found, "", link.data(), link.size() - 1);
            const int error = errno;
            close(found);
            if (length <= 0) {
                held.name = name;
                return Failed(FileWriteStep::Check, length == 0 ? ENOENT : error);
            }
            const std::string target(link.data(), static_cast<std::size_t>(length));
            std::vector<std::string> names = NamesOf(target);
            if (names.empty()) names.push_back(".");
            pending.insert(pending.end(), names.rbegin(), names.rend());
            if (target[0] == '/') {
                held.Hold(OpenFolder("/"));
                held.shown = "/";
                if (held.Folder() < 0) return Failed(FileWriteStep::CreateTemp, errno);
            }
            continue;
        }
        if (last) {
            close(found);
            held.name = name;
            return FileWriteResult{};
        }
        if (!S_ISDIR(status.st_mode)) {
            close(found);
            return Failed(FileWriteStep::CreateTemp, ENOTDIR);
        }
        const int next = openat(found, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        close(found);
        if (next < 0) return Failed(FileWriteStep::CreateTemp, error);
        held.Hold(next);
        held.shown = name == ".." && !held.shown.empty() && held.shown.filename() != ".."
                         ? held.shown.parent_path()
                         : held.shown / name;
    }
    return FileWriteResult{};
}

}  // namespace

FileWriteResult FollowLinksSafely(const fs::path& path, fs::path& target) {
    HeldName held;
    const FileWriteResult result = WalkToFinalName(path, held);
    target = held.shown / held.name;
    if (held.name.empty()) target = path;
    return result;
}

bool FinalLinkTarget(const fs::path& path, fs::path& target, unsigned long& error) {
    const FileWriteResult result = FollowLinksSafely(path, target);
    if (result.failedStep == FileWriteStep::None || result.failedStep == FileWriteStep::CreateTemp)
        return true;
    error = result.systemError;
    return false;
}

FileWriteResult ReplaceFileInFolder(int folderFd, const std::string& name, const std::string& bytes) {
    return ReplaceInFolder(folderFd, name, bytes, FileWriteOptions{});
}

FileWriteResult ReplaceFileAtomically(const fs::path& given, const std::string& bytes,
                                      const FileWriteOptions& options) {
    if (options.followLinks) {
        HeldName held;
        const FileWriteResult walked = WalkToFinalName(given, held);
        if (!walked.Ok()) return walked;
        return ReplaceInFolder(held.Folder(), held.name, bytes, options);
    }
    const fs::path folder = given.has_parent_path() ? given.parent_path() : fs::path(".");
    const int folderFd = OpenFolder(folder.c_str());
    if (folderFd < 0) return Failed(FileWriteStep::CreateTemp, errno);
    const FileWriteResult result = ReplaceInFolder(folderFd, given.filename().native(), bytes, options);
    close(folderFd);
    return result;
}

FileWriteResult OverwriteInPlace(const fs::path& target, const std::string& bytes,
                                 const std::string& previous) {
    // Not emptied: the old bytes stay. A pipe does not hold the open up.
    const int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // ENXIO: a pipe no one reads, or a device without its unit.
        if (errno == ENXIO) return Failed(FileWriteStep::Check, EINVAL);
        return Failed(errno == ELOOP ? FileWriteStep::Check : FileWriteStep::Write, errno);
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        close(fd);
        return Failed(FileWriteStep::Check, error);
    }
    FileWriteResult result{FileWriteStep::None, 0, true};
    if (!WriteWholeFile(fd, bytes)) {
        result = Failed(FileWriteStep::Write, errno);
        // The old bytes fit in the room the file already has.
        if (!WriteWholeFile(fd, previous)) result = Failed(FileWriteStep::Restore, errno);
    }
    close(fd);
    return result;
}
