#include "platform/atomic_file.h"

#include <windows.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// How many unpredictable names are tried before giving up (a clash is
// practically impossible; a planted file is never opened).
constexpr int TEMP_NAME_ATTEMPTS = 8;

FileWriteResult Failed(FileWriteStep step, DWORD error) {
    return FileWriteResult{step, static_cast<unsigned long>(error)};
}

// Writes `bytes` from the start of the open file, cuts it there and flushes it.
bool WriteWholeFile(HANDLE file, const std::string& bytes) {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        done += written;
    }
    return SetEndOfFile(file) && FlushFileBuffers(file);
}

}  // namespace

FileWriteResult ReplaceFileAtomically(const fs::path& target, const std::string& bytes) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(L".");
    fs::path temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < TEMP_NAME_ATTEMPTS && file == INVALID_HANDLE_VALUE; ++attempt) {
        const std::string suffix = UnpredictableSuffix();
        temp = folder /
               (target.filename().wstring() + L"." + std::wstring(suffix.begin(), suffix.end()) + L".tmp");
        file =
            CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) return Failed(FileWriteStep::CreateTemp, GetLastError());

    const bool written = WriteWholeFile(file, bytes);
    DWORD error = GetLastError();
    CloseHandle(file);
    if (!written) {
        DeleteFileW(temp.c_str());
        return Failed(FileWriteStep::Write, error);
    }

    // An existing file is replaced in one step and keeps its security and
    // attributes; a new one is moved into place, through to the medium.
    const bool exists = GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
    const bool committed = exists ? ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                                                 REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != FALSE
                                  : MoveFileExW(temp.c_str(), target.c_str(),
                                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    if (!committed) {
        error = GetLastError();
        DeleteFileW(temp.c_str());
        return Failed(FileWriteStep::Commit, error);
    }
    return FileWriteResult{};
}

FileWriteResult OverwriteInPlace(const fs::path& target, const std::string& bytes,
                                 const std::string& previous) {
    // Opened as it is: not emptied, so the old bytes stay until overwritten.
    const HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failed(FileWriteStep::Write, GetLastError());
    FileWriteResult result;
    if (!WriteWholeFile(file, bytes)) {
        result = Failed(FileWriteStep::Write, GetLastError());
        if (!WriteWholeFile(file, previous)) result = Failed(FileWriteStep::Restore, GetLastError());
    }
    CloseHandle(file);
    return result;
}
