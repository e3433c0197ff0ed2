#include "file_replace.h"

#include "file_writer.h"
#include "new_bytes_aside_report.h"

#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path ToFsPath(const wxString& path) {
    // File names are wide strings on Windows, bytes in the file-name encoding
    // elsewhere.
#ifdef __WINDOWS__
    return fs::path(path.ToStdWstring());
#else
    return fs::path(path.fn_str().data());
#endif
}

wxString FromFsPath(const fs::path& path) {
    return wxString(path.c_str(), *wxConvFileName);
}

bool ReadWhole(const wxString& path, std::string& bytes) {
    wxFFile file;
    if (!file.Open(path, "rb")) return false;  // the toolkit reports why
    char buffer[4096];
    for (;;) {
        const std::size_t count = file.Read(buffer, sizeof buffer);
        if (file.Error()) return false;
        bytes.append(buffer, count);
        if (count == 0 || file.Eof()) return true;
    }
}

void Report(const wxString& target, const FileWriteResult& result) {
    if (result.failedStep == FileWriteStep::NewBytesAside) {
        ReportNewBytesAside(target, result);
        return;
    }
    wxLogError(_("Could not write the file '%s' (error %lu: %s)."), target, result.systemError,
               wxSysErrorMsgStr(result.systemError));
    if (result.failedStep == FileWriteStep::Restore)
        wxLogError(_("The file '%s' could not be put back as it was."), target);
}

// A device or a pipe: written as it is, there is nothing to replace.
bool WriteSpecialFile(const wxString& target, const std::string& bytes) {
    wxFile file;
    if (!file.Open(target, wxFile::write)) return false;  // the toolkit reports why
    const bool written = bytes.empty() || file.Write(bytes.data(), bytes.size()) == bytes.size();
    const bool flushed = written && file.Flush();
    return file.Close() && flushed;
}

}  // namespace

bool ReplaceFileContents(const wxString& path, const std::string& bytes) {
    // A loop of links or a link that cannot be read: the write goes to the
    // last link reached, which the checks below then judge.
    fs::path targetPath;
    unsigned long linkError = 0;
    static_cast<void>(FinalLinkTarget(ToFsPath(path), targetPath, linkError));
    const wxString target = FromFsPath(targetPath);

    std::error_code ec;
    const fs::file_status status = fs::status(targetPath, ec);
    const bool exists = fs::exists(status);
    if (exists) {
        // Proves that the file may be written before anything replaces it;
        // the toolkit reports why not (a folder, no rights).
        wxFile probe;
        if (!probe.Open(target, wxFile::write_append)) return false;
    }
    if (exists && !fs::is_regular_file(status)) {
        if (WriteSpecialFile(target, bytes)) return true;
        wxLogError(_("Could not write the file '%s'."), target);
        return false;
    }

    const FileWriteResult replaced = ReplaceFileAtomically(targetPath, bytes);
    if (replaced.Ok()) return true;
    if (replaced.failedStep != FileWriteStep::CreateTemp || !exists) {
        Report(target, replaced);
        return false;
    }

    // The folder takes no new file (a read-only folder holding a writable
    // file): the file is written in place, its old bytes kept to be put back.
    std::string previous;
    if (!ReadWhole(target, previous)) {
        wxLogError(_("Could not write the file '%s'."), target);
        return false;
    }
    const FileWriteResult overwritten = OverwriteInPlace(targetPath, bytes, previous);
    if (!overwritten.Ok()) Report(target, overwritten);
    return overwritten.Ok();
}
