#pragma once
// Runs part of a test in a child process with limits of its own: without
// root's rights (so that file permissions apply) or with a file size limit
// (so that a write fails half way as on a full medium).

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <functional>

// Runs `body` in a child process and returns its exit code. With `asNobody`
// the child gives up root first, so that file permissions apply to it.
inline int RunInChild(const std::function<int()>& body, bool asNobody, rlim_t fileSizeLimit = RLIM_INFINITY) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (asNobody && getuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        }
        if (fileSizeLimit != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(101);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}
