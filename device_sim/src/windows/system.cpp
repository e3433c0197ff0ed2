/*
 * Implements the file and error calls of system.h on Win32. Handles travel as integers and are
 * cast back for each call; reads and writes carry their own offset, so no call depends on where an
 * earlier one left the file. Failures are turned into errno values where they occur, and
 * SetCallError translates such a value back into a Win32 code for the thread.
 */
#include "system.h"

#include <windows.h>

#include <cerrno>
#include <vector>

namespace sim {

namespace {

// The errno value for a failed Win32 file call.
int ErrnoFromLastError() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

// What the real library's callers see for each reason of a failure.
DWORD Win32ErrorFor(int error) {
    switch (error) {
        case ENODEV:  // the device is gone
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case ETIMEDOUT:
            return ERROR_SEM_TIMEOUT;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        case EBUSY:
            return ERROR_BUSY;
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case EFAULT:
            return ERROR_NOACCESS;
        case EACCES:
            return ERROR_ACCESS_DENIED;
        default:
            return ERROR_GEN_FAILURE;
    }
}

HANDLE OpenFile(const std::string& path, DWORD access, DWORD disposition) {
    // Full sharing lets other handles read, write, rename or delete the file while this one is
    // open.
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
    if (path.empty()) return path;
    // With no buffer the call returns the room needed, terminator included; with one that fits,
    // the length without it. For "C:\a.bin" that is 9, then 8.
    DWORD length = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::vector<char> buffer(length);
    length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    // A length that does not fit means the answer grew between the two calls, as when the working
    // folder changed; the path is then returned as given.
    if (length == 0 || length >= buffer.size()) return path;
    return std::string(buffer.data(), length);
}

int OpenReadWrite(const std::string& path, FileHandle& file, bool& created) {
    HANDLE handle = OpenFile(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    if (handle == INVALID_HANDLE_VALUE) return ErrnoFromLastError();
    // OPEN_ALWAYS reports an existing file through the last error.
    created = GetLastError() != ERROR_ALREADY_EXISTS;
    file = reinterpret_cast<FileHandle>(handle);
    return 0;
}

int FileSize(FileHandle file, std::uint64_t& size) {
    LARGE_INTEGER fileSize;
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(file), &fileSize)) return ErrnoFromLastError();
    size = static_cast<std::uint64_t>(fileSize.QuadPart);
    return 0;
}

namespace {

// Splits a 64-bit offset into the two halves Win32 takes: 0x100000005 gives Offset 5 and
// OffsetHigh 1. The handles are opened without FILE_FLAG_OVERLAPPED, so a call given this
// structure still finishes before it returns and uses it just as the start position.
OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

}  // namespace

int ReadAt(FileHandle file, std::uint64_t offset, std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        OVERLAPPED position = At(offset);
        DWORD done = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(file), data, static_cast<DWORD>(size), &done, &position))
            return ErrnoFromLastError();
        if (done == 0) return EINVAL;
        // A call may move fewer bytes than asked for; the next round continues behind them with a
        // new position.
        data += done;
        size -= done;
        offset += done;
    }
    return 0;
}

int WriteAt(FileHandle file, std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        OVERLAPPED position = At(offset);
        DWORD done = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(file), data, static_cast<DWORD>(size), &done, &position))
            return ErrnoFromLastError();
        data += done;
        size -= done;
        offset += done;
    }
    return 0;
}

void CloseFile(FileHandle file) {
    // NO_FILE has the same value as INVALID_HANDLE_VALUE and is skipped, so closing an unopened
    // file does nothing.
    if (file != NO_FILE) CloseHandle(reinterpret_cast<HANDLE>(file));
}

int AppendToFile(const std::string& path, const std::string& text) {
    // Append access without general write access makes the system put each write at the current
    // end of the file, even when another process has just extended it.
    HANDLE file = OpenFile(path, FILE_APPEND_DATA, OPEN_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) return ErrnoFromLastError();
    DWORD done = 0;
    // The error is fetched before CloseHandle, which could overwrite it.
    int error = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr)
                    ? 0
                    : ErrnoFromLastError();
    CloseHandle(file);
    return error;
}

void SetCallError(int error) {
    SetLastError(Win32ErrorFor(error));
}

}  // namespace sim
