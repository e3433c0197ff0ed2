#pragma once
// Every Win32 call the file writer makes, in one table, so that a test build
// can make any of them fail the way Windows does (a virus scanner holding the
// new file open, a swap that stops half way, a flush that fails).

#include <windows.h>

struct Win32FileCalls {
    decltype(&::CreateFileW) createFile;
    decltype(&::WriteFile) writeFile;
    decltype(&::SetFilePointerEx) setFilePointer;
    decltype(&::SetEndOfFile) setEndOfFile;
    decltype(&::FlushFileBuffers) flushFileBuffers;
    decltype(&::CloseHandle) closeHandle;
    decltype(&::GetFileAttributesW) getFileAttributes;
    decltype(&::GetFinalPathNameByHandleW) getFinalPathNameByHandle;
    decltype(&::ReplaceFileW) replaceFile;
    decltype(&::MoveFileExW) moveFile;
    decltype(&::CopyFileW) copyFile;
    decltype(&::DeleteFileW) deleteFile;
    decltype(&::Sleep) sleep;
};

// The table the writer calls through; the system's calls unless a test has
// replaced an entry.
Win32FileCalls& FileWriterWin32Calls();
