#pragma once
// Runs part of a test in a child process that has a /dev of its own, so that
// a test writing through a link to a device (/dev/full) cannot replace the
// machine's device node even if the code under test went wrong: the child's
// /dev is an empty tmpfs in a private mount namespace, holding only a bind of
// the machine's /dev/full (a mount point, which no rename can replace).

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

// The child's exit code when no private mount namespace can be made here.
constexpr int NO_PRIVATE_DEV = 77;

namespace private_dev_detail {

inline bool WriteText(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

// Becomes root of a new user namespace where the tests are not root, so that
// a mount namespace may be made without privileges.
inline bool EnterMountNamespace() {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (uid == 0) return unshare(CLONE_NEWNS) == 0;
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    return WriteText("/proc/self/setgroups", "deny") &&
           WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

}  // namespace private_dev_detail

// Runs `body` in such a child and returns its exit code, or NO_PRIVATE_DEV.
inline int RunWithPrivateDev(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        using namespace private_dev_detail;
        if (!EnterMountNamespace()) _exit(NO_PRIVATE_DEV);
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(NO_PRIVATE_DEV);
        // Held open (in the new namespace) before /dev is covered: the bind's source.
        const int full = open("/dev/full", O_PATH | O_CLOEXEC);
        if (full < 0) _exit(NO_PRIVATE_DEV);
        if (mount("tmpfs", "/dev", "tmpfs", 0, "mode=0755") != 0) _exit(NO_PRIVATE_DEV);
        const int node = open("/dev/full", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (node < 0) _exit(NO_PRIVATE_DEV);
        close(node);
        const std::string source = "/proc/self/fd/" + std::to_string(full);
        if (mount(source.c_str(), "/dev/full", nullptr, MS_BIND, nullptr) != 0) _exit(NO_PRIVATE_DEV);
        close(full);
        std::fflush(nullptr);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}
