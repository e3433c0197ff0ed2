#include "file_writer.h"

#include "unpredictable_suffix.h"
#include "win32_file_calls.h"

#include <algorithm>
#include <vector>

namespace fs = std::filesystem;

Win32FileCalls& FileWriterWin32Calls() {
    static Win32FileCalls calls{::CreateFileW,
                                ::WriteFile,
                                ::SetFilePointerEx,
                                ::SetEndOfFile,
                                ::FlushFileBuffers,
                                ::CloseHandle,
                                ::GetFileAttributesW,
                                ::GetFinalPathNameByHandleW,
                                ::ReplaceFileW,
                                ::MoveFileExW,
                                ::CopyFileW,
                                ::DeleteFileW,
                                ::Sleep};
    return calls;
}

namespace {

// How many unpredictable names are tried before giving up (a clash is
// practically impossible; a planted file is never opened).
constexpr int TEMP_NAME_ATTEMPTS = 8;
// A virus scanner or an indexer opens a new file for a moment: a file
// operation refused with a sharing violation is tried again a few times,
// shortly after. (Only file operations: no command to a device is retried.)
constexpr int SHARING_ATTEMPTS = 5;
constexpr DWORD SHARING_PAUSE_MS = 50;

Win32FileCalls& Calls() {
    return FileWriterWin32Calls();
}

FileWriteResult Failed(FileWriteStep step, DWORD error, bool newBytesInPlace = false) {
    return FileWriteResult{step, static_cast<unsigned long>(error), newBytesInPlace};
}

template <typename Operation>
bool TriedWhileShared(Operation operation) {
    for (int attempt = 1;; ++attempt) {
        if (operation()) return true;
        if (GetLastError() != ERROR_SHARING_VIOLATION || attempt == SHARING_ATTEMPTS) return false;
        Calls().sleep(SHARING_PAUSE_MS);
    }
}

// Writes `bytes` from the start of the open file, cuts it there and flushes it.
bool WriteWholeFile(HANDLE file, const std::string& bytes) {
    LARGE_INTEGER start{};
    if (!Calls().setFilePointer(file, start, nullptr, FILE_BEGIN)) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!Calls().writeFile(file, bytes.data() + done, chunk, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        done += written;
    }
    return Calls().setEndOfFile(file) && Calls().flushFileBuffers(file);
}

HANDLE CreateTemporaryBeside(const fs::path& target, fs::path& temp) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(L".");
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < TEMP_NAME_ATTEMPTS && file == INVALID_HANDLE_VALUE; ++attempt) {
        const std::string suffix = UnpredictableSuffix();
        temp = folder /
               (target.filename().wstring() + L"." + std::wstring(suffix.begin(), suffix.end()) + L".tmp");
        file = Calls().createFile(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    return file;
}

// The new file under its temporary name takes the target's name. Replacing an
// existing file keeps its security and attributes. Windows may stop a
// replacement half way: without a backup name, 1176 means the old file is
// gone and the new one still has its temporary name, 1177 that the old one
// was moved aside. The move is then finished, so that the name never ends up
// empty; when even that is refused the new bytes are copied there. When the
// copy is refused too, nothing is left at the name: the result says where the
// new bytes are (NewBytesAside), for the caller to tell the user.
FileWriteResult Swap(const fs::path& target, const fs::path& temp, bool exists) {
    Win32FileCalls& calls = Calls();
    const auto moveIntoPlace = [&] {
        return calls.moveFile(temp.c_str(), target.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    };
    if (!exists) {
        if (TriedWhileShared(moveIntoPlace)) return FileWriteResult{FileWriteStep::None, 0, true};
        const DWORD error = GetLastError();
        calls.deleteFile(temp.c_str());
        return Failed(FileWriteStep::Commit, error);
    }
    const bool replaced = TriedWhileShared([&] {
        return calls.replaceFile(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                 nullptr, nullptr) != FALSE;
    });
    if (replaced) return FileWriteResult{FileWriteStep::None, 0, true};
    const DWORD error = GetLastError();
    if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // Nothing was changed: the old file stays.
        calls.deleteFile(temp.c_str());
        return Failed(FileWriteStep::Commit, error);
    }
    if (TriedWhileShared(moveIntoPlace)) return FileWriteResult{FileWriteStep::None, 0, true};
    const DWORD moveError = GetLastError();
    if (calls.copyFile(temp.c_str(), target.c_str(), FALSE) == FALSE) {
        // The temporary file now holds the only copy of the new bytes: kept.
        FileWriteResult aside = Failed(FileWriteStep::NewBytesAside, moveError);
        aside.asideFile = temp;
        return aside;
    }
    // The target holds the new bytes; a temporary file that cannot be
    // removed is left behind, and the caller hears of it.
    if (TriedWhileShared([&] { return calls.deleteFile(temp.c_str()) != FALSE; }))
        return FileWriteResult{FileWriteStep::None, 0, true};
    return Failed(FileWriteStep::Commit, moveError, true);
}

// The new file is flushed again under its final name (REPLACEFILE_WRITE_THROUGH
// is not supported, and FAT keeps a file's size in its folder entry), once
// more when that fails.
FileWriteResult FlushUnderFinalName(const fs::path& target) {
    Win32FileCalls& calls = Calls();
    DWORD error = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const HANDLE file = calls.createFile(target.c_str(), GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            error = GetLastError();
            continue;
        }
        const bool flushed = calls.flushFileBuffers(file) != FALSE;
        error = GetLastError();
        calls.closeHandle(file);
        if (flushed) return FileWriteResult{FileWriteStep::None, 0, true};
    }
    return Failed(FileWriteStep::Flush, error, true);
}

}  // namespace

bool FinalLinkTarget(const fs::path& path, fs::path& target, unsigned long& error) {
    Win32FileCalls& calls = Calls();
    target = path;
    // Only a link (a reparse point) is followed: other paths stay as given.
    const DWORD attributes = calls.getFileAttributes(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
    // Opening follows every link; the handle tells the final path.
    const HANDLE file =
        calls.createFile(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD length = calls.getFinalPathNameByHandle(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = calls.getFinalPathNameByHandle(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    error = GetLastError();
    calls.closeHandle(file);
    if (length == 0 || length >= buffer.size()) return false;
    std::wstring name(buffer.data(), length);
    // The name as the user would write it: without the "\\?\" prefix the
    // call puts before every final path.
    if (name.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        name = L"\\" + name.substr(7);
    else if (name.compare(0, 4, L"\\\\?\\") == 0 && name.size() > 5 && name[5] == L':')
        name = name.substr(4);
    target = fs::path(name);
    return true;
}

FileWriteResult ReplaceFileAtomically(const fs::path& given, const std::string& bytes,
                                      const FileWriteOptions& options) {
    Win32FileCalls& calls = Calls();
    fs::path target = given;
    unsigned long linkError = 0;
    if (options.followLinks && !FinalLinkTarget(given, target, linkError))
        return FileWriteResult{FileWriteStep::Check, linkError, false};
    // A bare file name ("eeprom.dat") gets its folder: ReplaceFileW, at least
    // wine's, needs one for its own temporary file and fails without it.
    if (target.is_relative()) {
        std::error_code error;
        fs::path full = fs::absolute(target, error);
        if (error) return Failed(FileWriteStep::Check, static_cast<DWORD>(error.value()));
        target = std::move(full);
    }

    const DWORD attributes = calls.getFileAttributes(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Failed(FileWriteStep::Check, ERROR_ACCESS_DENIED);
    if (exists && options.writableOnly && (attributes & FILE_ATTRIBUTE_READONLY))
        return Failed(FileWriteStep::Check, ERROR_ACCESS_DENIED);

    fs::path temp;
    const HANDLE file = CreateTemporaryBeside(target, temp);
    if (file == INVALID_HANDLE_VALUE) return Failed(FileWriteStep::CreateTemp, GetLastError());
    const bool written = WriteWholeFile(file, bytes);
    const DWORD error = GetLastError();
    calls.closeHandle(file);
    if (!written) {
        calls.deleteFile(temp.c_str());
        return Failed(FileWriteStep::Write, error);
    }

    const FileWriteResult swapped = Swap(target, temp, exists);
    if (!swapped.Ok()) return swapped;
    return FlushUnderFinalName(target);
}

FileWriteResult OverwriteInPlace(const fs::path& target, const std::string& bytes,
                                 const std::string& previous) {
    Win32FileCalls& calls = Calls();
    // Opened as it is: not emptied, so the old bytes stay until overwritten.
    const HANDLE file = calls.createFile(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failed(FileWriteStep::Write, GetLastError());
    FileWriteResult result{FileWriteStep::None, 0, true};
    if (!WriteWholeFile(file, bytes)) {
        result = Failed(FileWriteStep::Write, GetLastError());
        if (!WriteWholeFile(file, previous)) result = Failed(FileWriteStep::Restore, GetLastError());
    }
    calls.closeHandle(file);
    return result;
}
