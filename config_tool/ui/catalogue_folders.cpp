#include "catalogue_folders.h"

#include "logic/checked_catalogue.h"

#include "base/whole_file.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#ifndef __WINDOWS__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <string>
#include <utility>

namespace {

// Catalogues are small; a larger file is no catalogue of ours.
constexpr std::size_t MAX_CATALOGUE_BYTES = 4 * 1024 * 1024;

// The places a catalogue may have under a language's folder, as names below `folder`.
std::vector<std::vector<wxString>> CataloguePlaces(const wxString& language, const wxString& domain) {
    const wxString file = domain + ".mo";
    return {{language, "LC_MESSAGES", file}, {language, file}};
}

wxString JoinedPath(const wxString& folder, const std::vector<wxString>& names) {
    wxFileName file = wxFileName::DirName(folder);
    for (std::size_t i = 0; i + 1 < names.size(); ++i) file.AppendDir(names[i]);
    file.SetFullName(names.back());
    return file.GetFullPath();
}

#ifndef __WINDOWS__
// No one but the user and root may change what this is.
bool Private(const struct stat& status) {
    return (status.st_uid == geteuid() || status.st_uid == 0) && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Reads the file `names` below `folder` through the folders held open on the
// way, so that what was checked is what is read. Missing: false, silently.
bool ReadThroughFolders(const wxString& folder, const std::vector<wxString>& names, bool privateOnly,
                        std::string& bytes) {
    int at = open(folder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat status {};
    for (std::size_t i = 0; at >= 0 && i <= names.size(); ++i) {
        if (fstat(at, &status) != 0 || (privateOnly && !Private(status))) break;
        if (i == names.size()) {
            if (!S_ISREG(status.st_mode) || static_cast<std::size_t>(status.st_size) > MAX_CATALOGUE_BYTES)
                break;
            const bool read = ReadOpenFile(at, MAX_CATALOGUE_BYTES, bytes).status == WholeFileStatus::Read;
            close(at);
            return read;
        }
        const bool last = i + 1 == names.size();
        const int next =
            openat(at, names[i].fn_str(),
                   (last ? O_RDONLY | O_NONBLOCK | O_NOFOLLOW : O_RDONLY | O_DIRECTORY) | O_CLOEXEC);
        close(at);
        at = next;
    }
    if (at >= 0) close(at);
    return false;
}
#endif

bool ReadCatalogueFile(const CatalogueFolder& folder, const std::vector<wxString>& names,
                       std::string& bytes) {
#ifdef __WINDOWS__
    const wxString path = JoinedPath(folder.path, names);
    if (!wxFileName::FileExists(path)) return false;
    wxFFile file;
    if (!file.Open(path, "rb") || file.Length() > static_cast<wxFileOffset>(MAX_CATALOGUE_BYTES))
        return false;
    std::string data(static_cast<std::size_t>(file.Length()), '\0');
    if (!data.empty() && file.Read(&data[0], data.size()) != data.size()) return false;
    bytes = std::move(data);
    return true;
#else
    return ReadThroughFolders(folder.path, names, folder.privateOnly, bytes);
#endif
}

bool HasCatalogue(const CatalogueFolder& folder, const wxString& language, const wxString& domain) {
    for (const std::vector<wxString>& names : CataloguePlaces(language, domain)) {
        std::string bytes;
        if (ReadCatalogueFile(folder, names, bytes)) return true;
    }
    return false;
}

void TellStandardError(const std::string& line) {
    std::fprintf(stderr, "plintar: %s\n", line.c_str());
}

}  // namespace

CatalogueFolders::CatalogueFolders(std::vector<CatalogueFolder> folders) : m_folders(std::move(folders)) {}

wxMsgCatalog* CatalogueFolders::LoadCatalog(const wxString& domain, const wxString& language) {
    for (const CatalogueFolder& folder : m_folders) {
        for (const std::vector<wxString>& names : CataloguePlaces(language, domain)) {
            std::string bytes;
            if (!ReadCatalogueFile(folder, names, bytes)) continue;
            const std::string path = JoinedPath(folder.path, names).utf8_string();
            const CheckedCatalogue checked = CheckCatalogue(bytes);
            if (!checked.valid) {
                TellStandardError(path + ": not a message catalogue; not used.");
                return nullptr;
            }
            for (const std::string& original : checked.refused)
                TellStandardError(RefusedTranslationLine(path, original));
            return wxMsgCatalog::CreateFromData(
                wxScopedCharBuffer::CreateNonOwned(checked.bytes.data(), checked.bytes.size()), domain);
        }
    }
    return nullptr;
}

wxArrayString CatalogueFolders::GetAvailableTranslations(const wxString& domain) const {
    wxArrayString languages;
    for (const CatalogueFolder& folder : m_folders) {
        wxDir dir;
        if (!wxDir::Exists(folder.path) || !dir.Open(folder.path)) continue;
        wxString language;
        for (bool more = dir.GetFirst(&language, wxString(), wxDIR_DIRS); more; more = dir.GetNext(&language))
            if (HasCatalogue(folder, language, domain) && languages.Index(language) == wxNOT_FOUND)
                languages.push_back(language);
    }
    return languages;
}
