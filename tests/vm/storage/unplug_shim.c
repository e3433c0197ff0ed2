// A library the bench preloads into a program that saves to the storage
// gadget's disk: it counts the calls that change or flush a file or folder
// under one folder (the disk's mount point), and before the N-th one it
// unplugs the storage gadget and waits until the host has let go of the disk,
// so that this call and every later one meet a device that is gone. A point
// is a count, not a time, so a failing point runs again the same way.
//
//   UNPLUG_UNDER      the folder whose files count (the mount point)
//   UNPLUG_AT         N, the call before which the device is pulled; 0 counts only
//   UNPLUG_UDC_FILE   the gadget's UDC file in configfs (writing a line unplugs)
//   UNPLUG_DISK       the disk's folder in /sys/block, gone once the host let go
//   UNPLUG_LOG        a file that gets a line for every call counted (its number,
//                     the call and the path), one for the unplug and one with
//                     the number of calls counted, at the program's end; so a
//                     count of 0 shows which number a call has
//
// Counted: openat that creates, write, pwrite, ftruncate, fsync, fdatasync,
// rename, renameat, renameat2, unlinkat. Calls inside the C library (a stdio
// flush) are not seen; the file writer makes its own. Only paths under
// UNPLUG_UNDER count, so preloaded into a window program it leaves the
// toolkit's own files, pipes and sockets alone (they are only looked up).

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#define PATH_SIZE 4096

static unsigned long counted = 0;

static const char* Setting(const char* name) {
    const char* value = getenv(name);
    return value ? value : "";
}

static void LogLine(const char* format, ...) {
    const char* path = Setting("UNPLUG_LOG");
    if (!*path) return;
    FILE* log = fopen(path, "a");
    if (!log) return;
    va_list arguments;
    va_start(arguments, format);
    vfprintf(log, format, arguments);
    va_end(arguments);
    fputc('\n', log);
    fclose(log);
}

static void PathOfFd(int fd, char* path) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = readlink(link, path, PATH_SIZE - 1);
    path[size < 0 ? 0 : size] = '\0';
}

/* `path` has room for 2 * PATH_SIZE bytes. */
static void PathAt(int folderFd, const char* name, char* path) {
    char folder[PATH_SIZE];
    path[0] = '\0';
    if (!name) return;
    if (name[0] == '/') {
        snprintf(path, 2 * PATH_SIZE, "%s", name);
        return;
    }
    if (folderFd == AT_FDCWD) {
        if (!getcwd(folder, sizeof folder)) return;
    } else {
        PathOfFd(folderFd, folder);
    }
    snprintf(path, 2 * PATH_SIZE, "%s/%s", folder, name);
}

static int Watched(const char* path) {
    const char* under = Setting("UNPLUG_UNDER");
    const size_t length = strlen(under);
    if (!length || strncmp(path, under, length) != 0) return 0;
    return path[length] == '\0' || path[length] == '/';
}

static ssize_t (*NextWrite(void))(int, const void*, size_t) {
    static ssize_t (*next)(int, const void*, size_t);
    if (!next) next = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    return next;
}

static void Unplug(void) {
    const int fd = open(Setting("UNPLUG_UDC_FILE"), O_WRONLY | O_CLOEXEC);
    const int unbound = fd >= 0 && NextWrite()(fd, "\n", 1) == 1;
    const int error = errno;
    if (fd >= 0) close(fd);
    if (!unbound) {
        LogLine("cannot unplug through %s: %s", Setting("UNPLUG_UDC_FILE"), strerror(error));
        return;
    }
    /* The host notices the disconnect on its own time: wait for it (60 s at most). */
    struct stat status;
    for (int i = 0; i < 6000 && stat(Setting("UNPLUG_DISK"), &status) == 0; ++i) {
        const struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, NULL);
    }
}

/* Called before each call that may count; pulls the plug before the chosen one. */
static void Count(const char* call, const char* path) {
    if (!Watched(path)) return;
    const int savedErrno = errno;
    ++counted;
    LogLine("call %lu: %s %s", counted, call, path);
    if (counted == strtoul(Setting("UNPLUG_AT"), NULL, 10)) {
        LogLine("unplugged before call %lu: %s %s", counted, call, path);
        Unplug();
    }
    errno = savedErrno;
}

static void CountFd(const char* call, int fd) {
    char path[PATH_SIZE];
    PathOfFd(fd, path);
    Count(call, path);
}

static void CountAt(const char* call, int folderFd, const char* name) {
    char path[2 * PATH_SIZE];
    PathAt(folderFd, name, path);
    Count(call, path);
}

__attribute__((destructor)) static void Report(void) {
    if (*Setting("UNPLUG_UNDER")) LogLine("calls counted: %lu", counted);
}

/* The C library's own function of that name. */
#define NEXT(symbol)                 \
    static __typeof__(symbol)* next; \
    if (!next) next = (__typeof__(symbol)*)dlsym(RTLD_NEXT, #symbol)

int openat(int folderFd, const char* name, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = (mode_t)va_arg(arguments, int);
        va_end(arguments);
        CountAt("openat", folderFd, name);
    }
    NEXT(openat);
    return next(folderFd, name, flags, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
    CountFd("write", fd);
    return NextWrite()(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    CountFd("pwrite", fd);
    NEXT(pwrite);
    return next(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
    CountFd("pwrite", fd);
    NEXT(pwrite64);
    return next(fd, data, size, offset);
}

int ftruncate(int fd, off_t length) {
    CountFd("ftruncate", fd);
    NEXT(ftruncate);
    return next(fd, length);
}

int fsync(int fd) {
    CountFd("fsync", fd);
    NEXT(fsync);
    return next(fd);
}

int fdatasync(int fd) {
    CountFd("fdatasync", fd);
    NEXT(fdatasync);
    return next(fd);
}

int rename(const char* from, const char* to) {
    CountAt("rename", AT_FDCWD, to);
    NEXT(rename);
    return next(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    CountAt("renameat", toFolder, to);
    NEXT(renameat);
    return next(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    CountAt("renameat2", toFolder, to);
    NEXT(renameat2);
    return next(fromFolder, from, toFolder, to, flags);
}

int unlinkat(int folderFd, const char* name, int flags) {
    CountAt("unlinkat", folderFd, name);
    NEXT(unlinkat);
    return next(folderFd, name, flags);
}
