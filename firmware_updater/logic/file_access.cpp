#include "file_access.h"

#include "base/file_path.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wxcrt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

wxString SystemText(int error) {
    return wxString(std::strerror(error));
}

// The folder a file at `path` goes into ("." for a bare name).
wxString FolderOf(const wxString& path) {
    const wxString folder = wxFileName(path).GetPath();
    return folder.empty() ? wxString(".") : folder;
}

}  // namespace

wxString FileReadFailureReason(const wxString& path) {
    // A folder opens for reading on some systems; its first read then fails.
    if (wxDirExists(path)) return SystemText(EISDIR);
    errno = 0;
    std::FILE* file = wxFopen(path, "rb");
    if (!file) return SystemText(errno ? errno : ENOENT);
    std::fgetc(file);
    const int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    return error ? SystemText(error) : wxString();
}

wxString FileWriteFailureReason(const wxString& path) {
    if (wxDirExists(path)) return SystemText(EISDIR);
    if (wxFileExists(path)) {
        return wxFileName::IsFileWritable(path) ? wxString() : SystemText(EACCES);
    }
    // Neither a file nor a folder, but there: a device or a pipe, which is
    // never replaced by a file.
    if (wxFileName::Exists(path, wxFILE_EXISTS_ANY)) return "not a regular file";

    const wxString folder = FolderOf(path);
    if (wxFileExists(folder)) return SystemText(ENOTDIR);
    if (!wxDirExists(folder)) return SystemText(ENOENT);
    if (!wxFileName::IsDirWritable(folder)) return SystemText(EACCES);
    return wxString();
}

wxString FileWriteFailureReason(const wxString& path, const FileWriteResult& failed) {
    // Nothing at the path to find: the result alone knows where the bytes are.
    if (failed.failedStep == FileWriteStep::NewBytesAside)
        return wxString::Format("%s; the old file is gone, the new content is in %s",
                                wxSysErrorMsgStr(failed.systemError), PathText(failed.asideFile));
    // What the path shows would not say it: the link leads to a file that may well be writable.
    if (failed.failedStep == FileWriteStep::ForeignLink)
        return "a symbolic link of another user in a shared folder, not followed";
    const wxString found = FileWriteFailureReason(path);
    if (!found.empty() || failed.Ok() || failed.systemError == 0) return found;
    return wxSysErrorMsgStr(failed.systemError);
}

FileWriteResult ReplaceFileContents(const wxString& path, const void* data, std::size_t size) {
    const std::filesystem::path target = FileSystemPath(path);
    FileWriteOptions options;
    options.followLinks = true;
    options.writableOnly = true;
    const std::string bytes(static_cast<const char*>(data), size);
    return ReplaceFileAtomically(target, bytes, options);
}
