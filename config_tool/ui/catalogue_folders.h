#pragma once
// Where the tool's message catalogue is looked for: only the folders given,
// in their order, each with the toolkit's layout (<folder>/<language>/
// LC_MESSAGES/<domain>.mo or <folder>/<language>/<domain>.mo). The toolkit's
// own loader would also search the system's locale folders, where the tool's
// catalogue never is, for every language variant tried. Every catalogue
// loaded loses the translations whose placeholders differ from their
// originals' (logic/checked_catalogue.h), each told in a line on standard
// error. On Linux a folder marked private is used only where no one but
// the user and root may change it: the folder, the folders below it on the
// way to the catalogue and the catalogue itself belong to the user or root
// and neither their group nor others may write them.

#include <wx/translation.h>

#include <vector>

struct CatalogueFolder {
    wxString path;
    bool privateOnly = false;
};

class CatalogueFolders : public wxTranslationsLoader {
public:
    explicit CatalogueFolders(std::vector<CatalogueFolder> folders);

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& language) override;
    wxArrayString GetAvailableTranslations(const wxString& domain) const override;

private:
    std::vector<CatalogueFolder> m_folders;
};
