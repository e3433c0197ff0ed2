/*
 * Collects a file chunk by chunk in a local string and moves it to the caller only after the end
 * is reached, so a failure leaves the caller's bytes alone. The limit is applied to the size the
 * system reports and again after each chunk, as a file can grow and a stream has no size. Outside
 * Windows, ReadWholeFile opens the descriptor and leaves the checks and the reading to
 * ReadOpenFile.
 */
#include "whole_file.h"

#include <wx/intl.h>
#include <wx/log.h>

#ifdef __WINDOWS__
#include <wx/ffile.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <utility>

namespace {

// The limit is checked after each chunk, so the collected bytes never exceed it by more than this
// amount.
constexpr std::size_t CHUNK = 16384;

WholeFileRead Status(WholeFileStatus status, unsigned long error = 0, std::uint64_t size = 0) {
    WholeFileRead read;
    read.status = status;
    read.error = error;
    read.size = size;
    return read;
}

}  // namespace

void LogToolkitReadError(const wxString& path, const WholeFileRead& read) {
    // Uses the code stored at the time of the failure, since later calls may have changed the
    // system's last error.
    const long error = static_cast<long>(read.error);
    if (read.status == WholeFileStatus::ReadFailed)
        wxLogSysError(error, wxGetTranslation("Read error on file '%s'"), path);
    else if (read.status == WholeFileStatus::OpenFailed || read.status == WholeFileStatus::Missing)
        wxLogSysError(error, wxGetTranslation("can't open file '%s'"), path);
}

#ifdef __WINDOWS__

WholeFileRead ReadWholeFile(const wxString& path, std::size_t sizeLimit, std::string& bytes, FileKinds) {
    wxFFile file;
    {
        wxLogNull quiet;  // the caller words the failure
        if (!file.Open(path, "rb")) return Status(WholeFileStatus::OpenFailed, wxSysErrorCode());
    }
    const wxFileOffset length = file.Length();
    if (length > static_cast<wxFileOffset>(sizeLimit))
        return Status(WholeFileStatus::TooLarge, 0, static_cast<std::uint64_t>(length));
    std::string content;
    // A failed Length gives a negative value, which passes the limit check above; nothing is
    // reserved then and the loop finds the size by reading.
    if (length > 0) content.reserve(static_cast<std::size_t>(length));
    char buffer[CHUNK];
    for (;;) {
        std::size_t count = 0;
        {
            wxLogNull quiet;
            count = file.Read(buffer, sizeof buffer);
        }
        if (file.Error()) return Status(WholeFileStatus::ReadFailed, wxSysErrorCode());
        content.append(buffer, count);
        if (content.size() > sizeLimit) return Status(WholeFileStatus::TooLarge, 0, content.size());
        if (count == 0 || file.Eof()) break;
    }
    bytes = std::move(content);
    return Status(WholeFileStatus::Read);
}

#else

WholeFileRead ReadOpenFile(int fd, std::size_t sizeLimit, std::string& bytes, FileKinds kinds) {
    struct stat status {};
    // Examines the open descriptor rather than the path, so the file checked is the file read even
    // if the name is replaced meanwhile.
    if (fstat(fd, &status) != 0) return Status(WholeFileStatus::ReadFailed, errno);
    const bool regular = S_ISREG(status.st_mode);
    // A folder is refused even for AnyStream.
    if (!regular && (kinds == FileKinds::RegularOnly || S_ISDIR(status.st_mode)))
        return Status(WholeFileStatus::NotRegular);
    // A stream counts as 0 here, which passes the first limit check and reserves nothing; the
    // check in the loop bounds it.
    const auto size = regular ? static_cast<std::uint64_t>(status.st_size) : 0;
    if (size > sizeLimit) return Status(WholeFileStatus::TooLarge, 0, size);
    // A regular file never makes read() wait; a stream waits for its writer
    // as any reader would, once one is there.
    if (!regular) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string content;
    content.reserve(static_cast<std::size_t>(size));
    char buffer[CHUNK];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0) {
            // A signal arrived before any data was read, so the read is simply repeated.
            if (errno == EINTR) continue;
            return Status(WholeFileStatus::ReadFailed, errno);
        }
        if (count == 0) break;
        content.append(buffer, static_cast<std::size_t>(count));
        // A file that grew since fstat, or a stream: stopped past the limit.
        if (content.size() > sizeLimit) return Status(WholeFileStatus::TooLarge, 0, content.size());
    }
    bytes = std::move(content);
    return Status(WholeFileStatus::Read);
}

WholeFileRead ReadWholeFile(const wxString& path, std::size_t sizeLimit, std::string& bytes,
                            FileKinds kinds) {
    const wxCharBuffer name = path.fn_str();
    // O_NONBLOCK keeps open from waiting for a pipe's writer, and O_CLOEXEC keeps the descriptor
    // out of programs started later.
    const int fd = open(name.data(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved first, because lstat may overwrite errno.
        const int error = errno;
        struct stat link {};
        // open follows a link while lstat looks at the link itself, so ENOENT together with an
        // existing link means that its target is missing.
        if (error == ENOENT && lstat(name.data(), &link) == 0 && S_ISLNK(link.st_mode))
            return Status(WholeFileStatus::DanglingLink, error);
        if (error == ENOENT) return Status(WholeFileStatus::Missing, error);
        // A socket, or a device without its unit.
        if (error == ENXIO) return Status(WholeFileStatus::NotRegular, error);
        return Status(WholeFileStatus::OpenFailed, error);
    }
    const WholeFileRead read = ReadOpenFile(fd, sizeLimit, bytes, kinds);
    // Any error code is already stored in read, so close cannot disturb it.
    close(fd);
    return read;
}

#endif
