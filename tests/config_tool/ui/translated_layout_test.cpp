// The settings window in every language plintar ships: on both pages every
// control has at least its best size, lies inside its parent and over no
// other control, as the layout check of the Windows build measures it.

#include "plintar_window_fixture.h"

#include "layout_report.h"
#include "ui/catalogue_folders.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/translation.h>

#include <cstdio>
#include <memory>

namespace {

// The languages of the catalogue sources: one <language>.po each.
std::vector<wxString> ShippedLanguages() {
    std::vector<wxString> languages;
    wxDir dir(PLINTAR_CATALOGUE_SOURCES);
    wxString file;
    for (bool more = dir.GetFirst(&file, "*.po", wxDIR_FILES); more; more = dir.GetNext(&file))
        languages.push_back(wxFileName(file).GetName());
    std::sort(languages.begin(), languages.end());
    return languages;
}

// ReportLayout's listing as text, and its number of faults.
std::pair<int, std::string> Layout(wxTopLevelWindow* window) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
    const int faults = ReportLayout(window, out.get());
    std::string text(static_cast<size_t>(std::ftell(out.get())), '\0');
    std::rewind(out.get());
    text.resize(std::fread(text.data(), 1, text.size(), out.get()));
    return {faults, text};
}

}  // namespace

TEST_F(PlintarWindowTest, EveryLanguageFitsTheLayoutOnBothPages) {
    std::vector<wxString> languages = ShippedLanguages();
    ASSERT_FALSE(languages.empty()) << PLINTAR_CATALOGUE_SOURCES;
    // English, as written, first.
    languages.insert(languages.begin(), wxString());
    for (const wxString& language : languages) {
        SCOPED_TRACE(language.empty() ? "English" : language.utf8_string());
        auto* translations = new wxTranslations;
        wxTranslations::Set(translations);
        if (!language.empty()) {
            // The compiled catalogue of the build, as start-up would load it.
            translations->SetLanguage(language);
            translations->SetLoader(new CatalogueFolders({CatalogueFolder{PLINTAR_CATALOGUE_BUILD}}));
            ASSERT_TRUE(translations->AddCatalog("vkr"))
                << "no compiled catalogue in " << PLINTAR_CATALOGUE_BUILD;
        }

        GeneralSettingsWindow& w = Open();
        // The window is in the language: its title is the catalogue's.
        ASSERT_EQ(w.GetTitle().StartsWith("Vaskor Configuration Utility"), language.empty());
        w.Show();
        PumpEvents(100);
        std::printf("%-7s window %dx%d\n", language.empty() ? "English" : language.utf8_str().data(),
                    w.ToDIP(w.GetSize()).x, w.ToDIP(w.GetSize()).y);
        for (int page = 0; page < 2; ++page) {
            Notebook()->SetSelection(page);
            PumpEvents(50);
            const auto [faults, report] = Layout(&w);
            EXPECT_EQ(faults, 0) << "page " << page << ":\n" << report;
        }
        w.Destroy();
        m_window = nullptr;
        PumpEvents(50);
    }
    wxTranslations::Set(nullptr);
}
