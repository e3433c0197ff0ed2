#pragma once
// The system calls of the POSIX file writer whose failures depend on the
// medium (a FAT stick refusing a mode change, a folder that cannot be
// flushed), in one table so that a test can make them fail.

#include <sys/types.h>

struct LinuxFileCalls {
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fsync)(int fd);
};

// The table the writer calls through; the system's calls unless a test has
// replaced an entry.
LinuxFileCalls& FileWriterLinuxCalls();
