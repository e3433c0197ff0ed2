#pragma once
// Writing a whole file so that it is either the old one or the new one, never
// something in between: the new bytes go to a new file beside the old one,
// created exclusively under a name no one can guess, are flushed to the
// medium, and the new file then takes the old one's place in one step; it is
// flushed once more under its final name (FAT keeps a file's size in its
// folder entry). Used by both programs for the settings file, config.cfg and
// eeprom.dat. No toolkit: errors are the system's codes (errno, or
// GetLastError() on Windows). One implementation per platform.

#include <filesystem>
#include <string>

// The step that failed.
enum class FileWriteStep {
    None,
    Check,        // the target is not a file this may replace (a folder, a pipe, a link loop, no rights)
    ForeignLink,  // a symbolic link on the way belongs to another user of a shared sticky folder: not
                  // followed
    CreateTemp,   // the folder took no new file
    Write,        // the new file (or, in place, the file itself) could not be written
    Commit,       // the new file could not take the old one's place
    Flush,        // the new bytes are in place but could not be flushed to the medium
    Restore,      // a write in place failed and the old bytes could not be put back
    // Windows stopped the swap half way and refused every way of finishing
    // it: the old file is gone and the new bytes are only in `asideFile`.
    NewBytesAside,
};

struct FileWriteResult {
    FileWriteStep failedStep = FileWriteStep::None;
    unsigned long systemError = 0;  // errno, or GetLastError() on Windows
    // Whether the target holds the new bytes (true on success and after a
    // failed Flush); otherwise it holds what it held before, except after
    // NewBytesAside, when there is no file at the target.
    bool newBytesInPlace = false;
    // With NewBytesAside: the file beside the target that holds the new bytes.
    std::filesystem::path asideFile = {};
    bool Ok() const { return failedStep == FileWriteStep::None; }
};

struct FileWriteOptions {
    // Write through a chain of symbolic links to its final target (which need
    // not exist yet); otherwise a link at the target's name is replaced. On
    // Linux a link is followed only where the kernel's rule for sticky shared
    // folders would follow it (its owner is the user or owns its folder; any
    // link elsewhere): every name on the way, folders too, is checked in the
    // folder held open, so nothing can be swapped between the check and the
    // write (ForeignLink otherwise).
    bool followLinks = false;
    // Refuse (Check) an existing target the process may not write.
    bool writableOnly = false;
};

// Puts `bytes` in the place of `target` as described above. An existing
// target keeps its owner and permissions where the system allows (both are
// best-effort: a FAT stick mounted for all users refuses to change either).
// Anything at `target` that is not a regular file (or a link, unless
// followed) is refused (Check). On a failure `target` is as it was (or holds
// the new bytes where newBytesInPlace says so) and the temporary file is
// removed, except where it is kept on purpose or cannot be removed: after
// NewBytesAside, the one failure during the swap that leaves no file at
// `target`, it holds the only copy of the new bytes (asideFile); on Windows a
// temporary file still held open by another program (a virus scanner) stays
// behind when its removal is refused, also after the new bytes were copied
// into place (Commit with newBytesInPlace).
FileWriteResult ReplaceFileAtomically(const std::filesystem::path& target, const std::string& bytes,
                                      const FileWriteOptions& options = {});

// For a file in a folder that takes no new file: writes `bytes` over the
// existing file without emptying it first, cuts it to their length and
// flushes it. When that fails, `previous` (what the file held) is written
// back the same way, so the file is never left empty or partial; a failure
// of that too is reported as Restore. On Linux a link at `target` is not
// followed and what is not a regular file is refused (Check) without waiting
// on it (a pipe).
FileWriteResult OverwriteInPlace(const std::filesystem::path& target, const std::string& bytes,
                                 const std::string& previous);

// The file a write to `path` lands in with FileWriteOptions::followLinks: the
// end of its chain of symbolic links, or `path` itself. False (with the
// system's error) on a loop or a link that cannot be read; `target` is then
// the last link reached. On Linux also false (EACCES) at a link the write
// would not follow (see FileWriteOptions::followLinks).
bool FinalLinkTarget(const std::filesystem::path& path, std::filesystem::path& target, unsigned long& error);

#ifndef _WIN32
// The POSIX form working inside a folder the caller holds open: a device's
// folder stays the one that was checked, even when something is mounted over
// its path meanwhile. A link at `name` is replaced, never followed.
FileWriteResult ReplaceFileInFolder(int folderFd, const std::string& name, const std::string& bytes);

// FinalLinkTarget with the reason a link is not followed: Check (a loop, a
// link that cannot be read) or ForeignLink; None when `target` was reached.
FileWriteResult FollowLinksSafely(const std::filesystem::path& path, std::filesystem::path& target);
#endif
