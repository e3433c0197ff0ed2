#pragma once
// Writing a whole file so that it is either the old one or the new one, never
// something in between: the new bytes go to a new file beside the old one,
// created exclusively under a name no one can guess, are flushed to the
// medium, and the new file then takes the old one's place in one step. One
// implementation per platform; no toolkit, so errors are the system's codes
// (errno, or GetLastError() on Windows).

#include <filesystem>
#include <random>
#include <string>

enum class FileWriteStep { None, CreateTemp, Write, Commit, Restore };

struct FileWriteResult {
    FileWriteStep failedStep = FileWriteStep::None;
    unsigned long systemError = 0;  // errno, or GetLastError() on Windows
    bool Ok() const { return failedStep == FileWriteStep::None; }
};

// Puts `bytes` in the place of `target` as described above. An existing
// target keeps its permissions. On any failure `target` is as it was and no
// new file is left behind; CreateTemp says the folder took no new file.
FileWriteResult ReplaceFileAtomically(const std::filesystem::path& target, const std::string& bytes);

// For a file in a folder that takes no new file: writes `bytes` over the
// existing file without emptying it first, cuts it to their length and
// flushes it. When that fails, `previous` (what the file held) is written
// back the same way, so the file is never left empty or partial; a failure
// of that too is reported as Restore.
FileWriteResult OverwriteInPlace(const std::filesystem::path& target, const std::string& bytes,
                                 const std::string& previous);

// The part of a temporary file's name that no one can guess: 16 hex digits
// from the system's random source.
inline std::string UnpredictableSuffix() {
    static const char HEX[] = "0123456789abcdef";
    std::random_device random;
    std::string suffix;
    for (int i = 0; i < 4; ++i) {
        unsigned value = random();
        for (int j = 0; j < 4; ++j, value >>= 4) suffix += HEX[value & 0xFu];
    }
    return suffix;
}
