#pragma once
// Reading a whole file into memory, as a shared PC needs it read: opened
// without waiting (a pipe with no writer, a device), a regular file only
// unless the caller reads streams too, its size checked before and while it
// is read, so that nothing another user put in its place can hold the
// program up or fill its memory. Nothing is logged: each caller tells the
// user in its own words (the toolkit's, where it told them before).

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

enum class WholeFileStatus {
    Read,
    Missing,       // no such file (or folder on the way)
    DanglingLink,  // a symbolic link to something that does not exist
    NotRegular,    // a folder, a pipe, a device, a socket
    TooLarge,      // more bytes than the caller's limit
    OpenFailed,    // cannot be opened: `error` says why
    ReadFailed,    // opened, but reading it failed: `error` says why
};

struct WholeFileRead {
    WholeFileStatus status = WholeFileStatus::OpenFailed;
    unsigned long error = 0;  // the system's error code (as wxSysErrorCode()) of the failures
    std::uint64_t size = 0;   // TooLarge: the size the system gives, or the bytes seen
};

// What besides a regular file is read.
enum class FileKinds {
    RegularOnly,
    // Also a pipe or a device, read until its end or past the limit
    // (/dev/zero is too large); a pipe with no writer reads as empty.
    AnyStream,
};

// The file's bytes into `bytes` (left alone unless Read), at most `sizeLimit` of them.
WholeFileRead ReadWholeFile(const wxString& path, std::size_t sizeLimit, std::string& bytes,
                            FileKinds kinds = FileKinds::RegularOnly);

// A failure to open or read, as the toolkit's error log has it when the
// toolkit reads the file itself ("can't open file '...' (error 2: ...)", in
// its catalogue's translation); nothing for the other outcomes.
void LogToolkitReadError(const wxString& path, const WholeFileRead& read);

#ifndef __WINDOWS__
// The same over `fd`, a file the caller opened (with O_NONBLOCK) and still
// owns: looked at with fstat first, then read from where it stands.
WholeFileRead ReadOpenFile(int fd, std::size_t sizeLimit, std::string& bytes,
                           FileKinds kinds = FileKinds::RegularOnly);
#endif
