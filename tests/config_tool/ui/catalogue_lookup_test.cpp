// Where start-up finds the "vkr" catalogue: the working folder's ./lng/
// first, then the folder the catalogues are installed to.

#include "ui/plintar_startup.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <wx/intl.h>

#include <cstdlib>
#include <string>

namespace {

// Compiles a catalogue that translates "About" into `text` to <folder>/vkr.mo.
void WriteCatalogue(const std::string& folder, const std::string& text) {
    MakeDirs(folder);
    WriteTextFile(folder + "/vkr.po",
                  "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                  "msgid \"About\"\nmsgstr \"" +
                      text + "\"\n");
    const std::string command = "msgfmt -o '" + folder + "/vkr.mo' '" + folder + "/vkr.po'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace

TEST(PlintarCatalogueLookup, WorkingFolderFirstThenInstalledFolder) {
    // scripts/setup.sh generates the locale; in CI its absence is a failure.
    if (!wxLocale::IsAvailable(wxLANGUAGE_FRENCH)) {
        if (std::getenv("CI")) FAIL() << "fr_FR is not installed (scripts/setup.sh generates it)";
        GTEST_SKIP() << "fr_FR is not installed (scripts/setup.sh generates it)";
    }
    struct Case {
        const char* name;
        bool inWorkingFolder;
        bool installed;
        const char* expected;
    };
    const Case cases[] = {
        {"installed only (started from the menu)", false, true, "A propos (installed)"},
        {"both: the working folder wins", true, true, "A propos (lng)"},
        {"working folder only", true, false, "A propos (lng)"},
        {"none: as written", false, false, "About"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work, installed;
        ScopedChdir chdir(work.Path());
        if (c.inWorkingFolder) WriteCatalogue(work.File("lng/fr"), "A propos (lng)");
        // The installed layout: <folder>/<language>/LC_MESSAGES/vkr.mo.
        if (c.installed) WriteCatalogue(installed.File("fr/LC_MESSAGES"), "A propos (installed)");
        wxLocale locale;
        ASSERT_TRUE(SetUpLanguage(locale, wxLANGUAGE_FRENCH, wxString::FromUTF8(installed.Path())));
        EXPECT_EQ(wxGetTranslation("About"), c.expected);
    }
}
