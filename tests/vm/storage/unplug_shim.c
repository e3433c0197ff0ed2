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

static const char* setting(const char* name) {
    const char* value = getenv(name);
    return value ? value : "";
}

static void log_line(const char* format, ...) {
    const char* path = setting("UNPLUG_LOG");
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

static void path_of_fd(int fd, char* path) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = readlink(link, path, PATH_SIZE - 1);
    path[size < 0 ? 0 : size] = '\0';
}

/* `path` has room for 2 * PATH_SIZE bytes. */
static void path_at(int folder_fd, const char* name, char* path) {
    char folder[PATH_SIZE];
    path[0] = '\0';
    if (!name) return;
    if (name[0] == '/') {
        snprintf(path, 2 * PATH_SIZE, "%s", name);
        return;
    }
    if (folder_fd == AT_FDCWD) {
        if (!getcwd(folder, sizeof folder)) return;
    } else {
        path_of_fd(folder_fd, folder);
    }
    snprintf(path, 2 * PATH_SIZE, "%s/%s", folder, name);
}

static int watched(const char* path) {
    const char* under = setting("UNPLUG_UNDER");
    const size_t length = strlen(under);
    if (!length || strncmp(path, under, length) != 0) return 0;
    return path[length] == '\0' || path[length] == '/';
}

static ssize_t (*next_write(void))(int, const void*, size_t) {
    static ssize_t (*next)(int, const void*, size_t);
    if (!next) next = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    return next;
}

static void unplug(void) {
    const int fd = open(setting("UNPLUG_UDC_FILE"), O_WRONLY | O_CLOEXEC);
    const int unbound = fd >= 0 && next_write()(fd, "\n", 1) == 1;
    const int error = errno;
    if (fd >= 0) close(fd);
    if (!unbound) {
        log_line("cannot unplug through %s: %s", setting("UNPLUG_UDC_FILE"), strerror(error));
        return;
    }
    /* The host notices the disconnect on its own time: wait for it (60 s at most). */
    struct stat status;
    for (int i = 0; i < 6000 && stat(setting("UNPLUG_DISK"), &status) == 0; ++i) {
        const struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, NULL);
    }
}

/* Called before each call that may count; pulls the plug before the chosen one. */
static void count(const char* call, const char* path) {
    if (!watched(path)) return;
    const int saved_errno = errno;
    ++counted;
    log_line("call %lu: %s %s", counted, call, path);
    if (counted == strtoul(setting("UNPLUG_AT"), NULL, 10)) {
        log_line("unplugged before call %lu: %s %s", counted, call, path);
        unplug();
    }
    errno = saved_errno;
}

static void count_fd(const char* call, int fd) {
    char path[PATH_SIZE];
    path_of_fd(fd, path);
    count(call, path);
}

static void count_at(const char* call, int folder_fd, const char* name) {
    char path[2 * PATH_SIZE];
    path_at(folder_fd, name, path);
    count(call, path);
}

__attribute__((destructor)) static void report(void) {
    if (*setting("UNPLUG_UNDER")) log_line("calls counted: %lu", counted);
}

/* The C library's own function of that name. */
#define NEXT(symbol)                 \
    static __typeof__(symbol)* next; \
    if (!next) next = (__typeof__(symbol)*)dlsym(RTLD_NEXT, #symbol)

int openat(int folder_fd, const char* name, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = (mode_t)va_arg(arguments, int);
        va_end(arguments);
        count_at("openat", folder_fd, name);
    }
    NEXT(openat);
    return next(folder_fd, name, flags, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
    count_fd("write", fd);
    return next_write()(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    count_fd("pwrite", fd);
    NEXT(pwrite);
    return next(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
    count_fd("pwrite", fd);
    NEXT(pwrite64);
    return next(fd, data, size, offset);
}

int ftruncate(int fd, off_t length) {
    count_fd("ftruncate", fd);
    NEXT(ftruncate);
    return next(fd, length);
}

int fsync(int fd) {
    count_fd("fsync", fd);
    NEXT(fsync);
    return next(fd);
}

int fdatasync(int fd) {
    count_fd("fdatasync", fd);
    NEXT(fdatasync);
    return next(fd);
}

int rename(const char* from, const char* to) {
    count_at("rename", AT_FDCWD, to);
    NEXT(rename);
    return next(from, to);
}

int renameat(int from_folder, const char* from, int to_folder, const char* to) {
    count_at("renameat", to_folder, to);
    NEXT(renameat);
    return next(from_folder, from, to_folder, to);
}

int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned flags) {
    count_at("renameat2", to_folder, to);
    NEXT(renameat2);
    return next(from_folder, from, to_folder, to, flags);
}

int unlinkat(int folder_fd, const char* name, int flags) {
    count_at("unlinkat", folder_fd, name);
    NEXT(unlinkat);
    return next(folder_fd, name, flags);
}
