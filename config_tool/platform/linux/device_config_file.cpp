#include "platform/device_config_file.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace {

// What fsync answers for a file or folder it cannot flush (a special file, a
// filesystem without folder flushes): nothing is lost, so no failure.
bool SyncUnsupported(int error) {
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP || error == EROFS || error == EBADF;
}

// Makes the file's entry in its folder durable too (a new file on a stick).
bool SyncFolderOf(const wxString& path) {
    const wxString folder = wxFileName(path).GetPath();
    const int fd =
        open(folder.empty() ? "." : static_cast<const char*>(folder.fn_str()), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return true;  // no way to ask; the file's own data is already synced
    const bool synced = fsync(fd) == 0 || SyncUnsupported(errno);
    if (!synced) wxLogSysError(_("Could not flush the folder '%s' to the medium"), folder);
    close(fd);
    return synced;
}

}  // namespace

bool WriteDeviceConfigFile(const wxString& path, const DeviceConfigRecord& record) {
    wxFFile file;
    if (!file.Open(path, "wb")) return false;  // the toolkit reports why

    bool ok = file.Write(record.data(), record.size()) == record.size();
    ok = ok && file.Flush();
    if (ok && fsync(fileno(file.fp())) != 0 && !SyncUnsupported(errno)) {
        wxLogSysError(_("Could not flush the file '%s' to the medium"), path);
        ok = false;
    }
    ok = file.Close() && ok;
    return ok && SyncFolderOf(path);
}
