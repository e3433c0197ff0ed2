#include "file_replace.h"

#include "file_writer.h"
#include "save_reports.h"

#include "base/file_path.h"
#include "base/whole_file.h"

#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <filesystem>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool ReadWhole(const wxString& path, std::string& bytes) {
    const WholeFileRead read = ReadWholeFile(path, std::numeric_limits<std::size_t>::max(), bytes);
    LogToolkitReadError(path, read);  // as the toolkit reports why
    return read.status == WholeFileStatus::Read;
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

// Another user's link in a shared folder (as the kernel's rule for sticky
// folders judges it): neither followed nor replaced.
void ReportForeignLink(const wxString& path, const wxString& link) {
    wxLogError(_("Could not write the file '%s': the symbolic link '%s' belongs to another user of a "
                 "shared folder and is not followed."),
               path, link);
}

void ReportNotAFile(const wxString& target) {
    wxLogError(_("Could not write the file '%s': it is not a regular file."), target);
}

}  // namespace

bool ReplaceFileContents(const wxString& path, const std::string& bytes) {
    // A loop of links or a link that cannot be read: the write goes to the
    // last link reached, which the checks below then judge.
    fs::path targetPath;
#ifdef __WINDOWS__
    unsigned long linkError = 0;
    static_cast<void>(FinalLinkTarget(FileSystemPath(path), targetPath, linkError));
#else
    const FileWriteResult followed = FollowLinksSafely(FileSystemPath(path), targetPath);
    if (followed.failedStep == FileWriteStep::ForeignLink) {
        ReportForeignLink(path, PathText(targetPath));
        return false;
    }
#endif
    const wxString target = PathText(targetPath);

    std::error_code ec;
    const fs::file_status status = fs::status(targetPath, ec);
    const bool exists = fs::exists(status);
    // A pipe, a device or a socket is never written: a pipe would hold the
    // save up until someone reads it. A folder is told by the probe below.
    if (exists && !fs::is_regular_file(status) && !fs::is_directory(status)) {
        ReportNotAFile(target);
        return false;
    }
    if (exists) {
        // Proves that the file may be written before anything replaces it;
        // the toolkit reports why not (a folder, no rights).
        wxFile probe;
        if (!probe.Open(target, wxFile::write_append)) return false;
    }

    FileWriteOptions options;
#ifndef __WINDOWS__
    // Followed once more by the writer, in the folder it holds.
    options.followLinks = true;
#endif
    const FileWriteResult replaced = ReplaceFileAtomically(targetPath, bytes, options);
    if (replaced.Ok()) return true;
    if (replaced.failedStep == FileWriteStep::ForeignLink) {
        ReportForeignLink(path, target);
        return false;
    }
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
