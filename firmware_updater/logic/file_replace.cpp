#include "file_replace.h"

#include <filesystem>
#include <string>

FileWriteResult ReplaceFileContents(const wxString& path, const void* data, std::size_t size) {
    // File names are wide strings on Windows, bytes in the file-name encoding
    // elsewhere.
#ifdef __WINDOWS__
    const std::filesystem::path target(path.ToStdWstring());
#else
    const std::filesystem::path target(path.fn_str().data());
#endif
    FileWriteOptions options;
    options.followLinks = true;
    options.writableOnly = true;
    const std::string bytes(static_cast<const char*>(data), size);
    return ReplaceFileAtomically(target, bytes, options);
}
