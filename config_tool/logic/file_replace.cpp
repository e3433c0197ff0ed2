#include "file_replace.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Links may point at links; give up on a loop after as many hops as Linux.
constexpr int MAX_LINK_HOPS = 40;
// How many names "<file>.tmp", "<file>.tmp1", ... are tried for the temporary file.
constexpr int TEMP_NAME_ATTEMPTS = 100;

fs::path ToFsPath(const wxString& path) {
#ifdef __WINDOWS__
    return fs::path(path.ToStdWstring());
#else
    return fs::path(std::string(path.fn_str()));
#endif
}

wxString FromFsPath(const fs::path& path) {
#ifdef __WINDOWS__
    return wxString(path.wstring());
#else
    return wxString(path.native().c_str(), *wxConvFileName);
#endif
}

// The file a write to `path` really lands in: `path` itself, or the final
// target of a chain of symbolic links (which need not exist yet).
fs::path FinalTarget(const fs::path& path) {
    fs::path current = path;
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec))) return current;
        fs::path target = fs::read_symlink(current, ec);
        if (ec) return current;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current;
}

bool WriteWhole(wxFile& file, const std::string& bytes) {
    if (!bytes.empty() && file.Write(bytes.data(), bytes.size()) != bytes.size()) return false;
    return file.Flush();  // the toolkit's Flush also syncs the file to the medium
}

// Creates a new, empty file beside `target` that no one else uses.
bool CreateTempBeside(const wxString& target, wxFile& file, wxString& tempName) {
    wxLogNull quiet;  // not being able to is not an error: the file is written in place then
    for (int attempt = 0; attempt < TEMP_NAME_ATTEMPTS; ++attempt) {
        wxString name = target + ".tmp";
        if (attempt > 0) name << attempt;
        if (wxFileName::Exists(name, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW)) continue;
        if (file.Create(name, false, wxS_DEFAULT)) {
            tempName = name;
            return true;
        }
        return false;
    }
    return false;
}

bool WriteInPlace(const wxString& target, const std::string& bytes) {
    wxFile file;
    if (!file.Create(target, true, wxS_DEFAULT)) return false;
    const bool written = WriteWhole(file, bytes);
    const bool closed = file.Close();
    return written && closed;
}

bool WriteThroughTemp(const wxString& target, wxFile& temp, const wxString& tempName,
                      const std::string& bytes, bool keepTargetPermissions) {
    bool ok = WriteWhole(temp, bytes);
    ok = temp.Close() && ok;
    if (ok && keepTargetPermissions) {
        std::error_code ec;
        const fs::perms perms = fs::status(ToFsPath(target), ec).permissions();
        if (!ec) fs::permissions(ToFsPath(tempName), perms, ec);
    }
    if (ok) ok = wxRenameFile(tempName, target, true);
    if (!ok) {
        wxLogNull quiet;
        wxRemoveFile(tempName);
    }
    return ok;
}

}  // namespace

bool ReplaceFileContents(const wxString& path, const std::string& bytes) {
    const fs::path targetPath = FinalTarget(ToFsPath(path));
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

    bool ok;
    wxFile temp;
    wxString tempName;
    if ((!exists || fs::is_regular_file(status)) && CreateTempBeside(target, temp, tempName))
        ok = WriteThroughTemp(target, temp, tempName, bytes, exists);
    else
        ok = WriteInPlace(target, bytes);

    if (!ok) wxLogError(_("Could not write the file '%s'."), target);
    return ok;
}
