// rand_s (the system's random number generator) is declared only when this
// comes before the first inclusion of <stdlib.h>.
#define _CRT_RAND_S
#include <stdlib.h>

#include "logic/replace_file.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

// How many random names are tried for the temporary file before giving up.
constexpr int TEMP_NAME_ATTEMPTS = 16;

std::wstring FolderPrefixOf(const std::wstring& path) {
    const std::wstring::size_type separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

std::wstring NameOf(const std::wstring& path) {
    const std::wstring::size_type separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// The file a write to an existing `path` really lands in: opening it follows
// every link, and the handle tells the final path. False for a folder or a
// file that cannot be opened (a link whose target is gone included).
bool ExistingTarget(const std::wstring& path, std::wstring& target) {
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information;
    bool ok = GetFileInformationByHandle(file, &information) &&
              !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (ok) {
        std::vector<wchar_t> buffer(MAX_PATH);
        DWORD length = GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length >= buffer.size()) {
            buffer.resize(length + 1);
            length = GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        }
        ok = length > 0 && length < buffer.size();
        if (ok) target.assign(buffer.data(), length);
    }
    CloseHandle(file);
    return ok;
}

// A new file beside `target` under a name no one can guess, created only if
// nothing stands there yet (CREATE_NEW).
HANDLE CreateTemporaryBeside(const std::wstring& target, std::wstring& temporary) {
    for (int attempt = 0; attempt < TEMP_NAME_ATTEMPTS; ++attempt) {
        unsigned int high = 0, low = 0;
        if (rand_s(&high) != 0 || rand_s(&low) != 0) return INVALID_HANDLE_VALUE;
        wchar_t suffix[24];
        swprintf(suffix, sizeof suffix / sizeof suffix[0], L".%08X%08X.tmp", high, low);
        temporary = FolderPrefixOf(target) + NameOf(target) + suffix;
        HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE file, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        size -= written;
    }
    return FlushFileBuffers(file) != 0;
}

}  // namespace

bool ReplaceFileWith(const wxString& path, const void* data, std::size_t size) {
    const std::wstring given = path.ToStdWstring();
    std::wstring target = given;
    const bool exists = GetFileAttributesW(given.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (exists && !ExistingTarget(given, target)) return false;

    std::wstring temporary;
    HANDLE file = CreateTemporaryBeside(target, temporary);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = WriteAll(file, data, size);
    ok = CloseHandle(file) && ok;

    // ReplaceFileW keeps the replaced file's attributes and access rights.
    if (ok && exists)
        ok = ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                          nullptr, nullptr) != 0;
    else if (ok)
        ok = MoveFileExW(temporary.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) DeleteFileW(temporary.c_str());
    return ok;
}
