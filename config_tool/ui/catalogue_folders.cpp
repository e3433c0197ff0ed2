/*
 * Looks for message catalogues in the given folders, in their order. Loading and listing share one
 * file lookup, so a language is listed only if a catalogue file for it exists in one of the
 * folders.
 */
#include "catalogue_folders.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <utility>

namespace {

// The catalogue file of `domain` for `language` under `folder`, or an empty
// text when there is none.
wxString CatalogueFile(const wxString& folder, const wxString& language, const wxString& domain) {
    // DirName takes the whole text as a folder; otherwise its last part would be read as a file
    // name.
    wxFileName file = wxFileName::DirName(folder);
    file.AppendDir(language);
    file.SetName(domain);
    file.SetExt("mo");
    wxFileName inMessages = file;
    inMessages.AppendDir("LC_MESSAGES");
    // The LC_MESSAGES file wins when both exist.
    for (const wxFileName& candidate : {inMessages, file})
        if (candidate.FileExists()) return candidate.GetFullPath();
    return wxString();
}

}  // namespace

CatalogueFolders::CatalogueFolders(std::vector<wxString> folders) : m_folders(std::move(folders)) {}

wxMsgCatalog* CatalogueFolders::LoadCatalog(const wxString& domain, const wxString& language) {
    for (const wxString& folder : m_folders) {
        const wxString file = CatalogueFile(folder, language, domain);
        // The first file found settles the result: if it cannot be loaded, later folders are not
        // tried.
        if (!file.empty()) return wxMsgCatalog::CreateFromFile(file, domain);
    }
    return nullptr;
}

wxArrayString CatalogueFolders::GetAvailableTranslations(const wxString& domain) const {
    wxArrayString languages;
    for (const wxString& folder : m_folders) {
        wxDir dir;
        // Existence is tested first because opening a missing folder would log an error.
        if (!wxDir::Exists(folder) || !dir.Open(folder)) continue;
        wxString language;
        for (bool more = dir.GetFirst(&language, wxString(), wxDIR_DIRS); more; more = dir.GetNext(&language))
            if (!CatalogueFile(folder, language, domain).empty() && languages.Index(language) == wxNOT_FOUND)
                languages.push_back(language);
    }
    return languages;
}
