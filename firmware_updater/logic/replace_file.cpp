#include "replace_file.h"

#include "base/file_path.h"

#include <filesystem>
#include <string>

FileWriteResult ReplaceFileWith(const wxString& path, const void* data, std::size_t size) {
    const std::filesystem::path target = FileSystemPath(path);
    FileWriteOptions options;
    options.followLinks = true;
    options.writableOnly = true;
    const std::string bytes(static_cast<const char*>(data), size);
    return ReplaceFileAtomically(target, bytes, options);
}
