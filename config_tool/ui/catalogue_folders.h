#pragma once
// Where the tool's message catalogue is looked for: only the folders given,
// in their order, each with the toolkit's layout (<folder>/<language>/
// LC_MESSAGES/<domain>.mo or <folder>/<language>/<domain>.mo). The toolkit's
// own loader would also search the system's locale folders, where the tool's
// catalogue never is, for every language variant tried.

#include <wx/translation.h>

#include <vector>

class CatalogueFolders : public wxTranslationsLoader {
public:
    explicit CatalogueFolders(std::vector<wxString> folders);

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& language) override;
    wxArrayString GetAvailableTranslations(const wxString& domain) const override;

private:
    std::vector<wxString> m_folders;
};
