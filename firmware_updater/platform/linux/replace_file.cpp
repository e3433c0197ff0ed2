#include "logic/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Links may point at links; give up on a loop after as many hops as Linux.
constexpr int MAX_LINK_HOPS = 40;

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a write to `path` really lands in: `path` itself, or the end of
// its chain of symbolic links (which need not exist yet). False on a loop or
// a link that cannot be read.
bool FinalTarget(const std::string& path, std::string& target) {
    target = path;
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat status;
        if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t length = readlink(target.c_str(), link.data(), link.size() - 1);
        if (length < 0) return false;
        const std::string next(link.data(), static_cast<std::size_t>(length));
        target = next[0] == '/' ? next : FolderOf(target) + "/" + next;
    }
    return false;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return fsync(fd) == 0;
}

// The permissions a file created with fopen() would get.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Makes the rename itself durable; a folder that cannot be synced is no failure.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool ReplaceFileWith(const wxString& path, const void* data, std::size_t size) {
    std::string target;
    if (!FinalTarget(std::string(path.fn_str()), target)) return false;

    mode_t mode = NewFileMode();
    struct stat status;
    if (stat(target.c_str(), &status) == 0) {
        // A folder, a device or a pipe is not replaced by a file; a file the
        // user may not write stays as it is.
        if (!S_ISREG(status.st_mode) || access(target.c_str(), W_OK) != 0) return false;
        mode = status.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }

    // mkostemp creates the file exclusively (O_EXCL) under a random name, so a
    // link or file planted beside the target is never opened.
    const std::string folder = FolderOf(target);
    std::string temporary = folder + "/." + NameOf(target) + ".XXXXXX";
    const int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) return false;

    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, data, size);
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}
