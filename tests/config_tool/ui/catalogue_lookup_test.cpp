// Where start-up finds the "vkr" catalogue: the working folder's ./lng/
// first, then the folder the catalogues are installed to.

#include "ui/plintar_startup.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <wx/intl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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

// Compiles a catalogue of the line-error text and "About" to <folder>/vkr.mo;
// msgfmt is not asked to check it, as a planted one would not be.
void WriteLineErrorCatalogue(const std::string& folder, const std::string& lineError) {
    MakeDirs(folder);
    WriteTextFile(folder + "/vkr.po",
                  "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                  "msgid \"About\"\nmsgstr \"A propos\"\n\n"
                  "msgid \"file '%s', line %lu: key name expected.\"\nmsgstr \"" +
                      lineError + "\"\n");
    const std::string command = "msgfmt -o '" + folder + "/vkr.mo' '" + folder + "/vkr.po'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Holds what goes to standard error until Text().
class StderrCapture {
public:
    explicit StderrCapture(const std::string& file) : m_file(file), m_saved(dup(2)) {
        std::fflush(stderr);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    ~StderrCapture() { Restore(); }
    std::string Text() {
        Restore();
        return ReadTextFile(m_file);
    }

private:
    void Restore() {
        if (m_saved < 0) return;
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }
    std::string m_file;
    int m_saved;
};

bool FrenchAvailable() {
    return wxLocale::IsAvailable(wxLANGUAGE_FRENCH);
}

}  // namespace

// A translation whose placeholders differ from the original's is not used,
// wherever its catalogue is: the English text, one line on standard error,
// the catalogue's other texts still translated.
TEST(PlintarCatalogueLookup, ATranslationWithOtherPlaceholdersShowsTheEnglishText) {
    if (!FrenchAvailable()) GTEST_SKIP() << "fr_FR is not installed (scripts/setup.sh generates it)";
    const char* const lineError = "file '%s', line %lu: key name expected.";
    for (const bool inWorkingFolder : {true, false}) {
        SCOPED_TRACE(inWorkingFolder ? "./lng/" : "installed");
        TempDir work, installed;
        ScopedChdir chdir(work.Path());
        const std::string folder = inWorkingFolder ? work.File("lng/fr") : installed.File("fr/LC_MESSAGES");
        WriteLineErrorCatalogue(folder, "fichier '%s', ligne %lu %s %s %s %s");
        StderrCapture captured(work.File("stderr"));
        wxLocale locale;
        ASSERT_TRUE(SetUpLanguage(locale, wxLANGUAGE_FRENCH, wxString::FromUTF8(installed.Path())));
        EXPECT_EQ(wxGetTranslation(lineError), lineError);
        EXPECT_EQ(wxGetTranslation("About"), "A propos");
        const std::string file = (inWorkingFolder ? std::string("./lng/fr") : folder) + "/vkr.mo";
        EXPECT_EQ(captured.Text(), "plintar: " + file + ": the translation of \"" + lineError +
                                       "\" is not used: its placeholders differ from the original's; the "
                                       "English text is shown.\n");
    }
}

// The working folder may be shared: a ./lng/ folder or catalogue that another
// user may change is not used at all; the installed one still is.
TEST(PlintarCatalogueLookup, AWorkingFolderCatalogueOthersMayChangeIsNotUsed) {
    if (!FrenchAvailable()) GTEST_SKIP() << "fr_FR is not installed (scripts/setup.sh generates it)";
    const struct {
        const char* what;
        const char* path;  // below the working folder
        mode_t mode;       // 0: unchanged
        uid_t owner;       // 0: root's, as made
        bool used;
    } cases[] = {
        {"the user's own, as made", "lng", 0, 0, true},
        {"lng/ of another user", "lng", 0, 4242, false},
        {"lng/ that others may write", "lng", 0777, 0, false},
        {"a language folder its group may write", "lng/fr", 0775, 0, false},
        {"the catalogue of another user", "lng/fr/vkr.mo", 0, 4242, false},
        {"a catalogue that others may write", "lng/fr/vkr.mo", 0646, 0, false},
    };
    for (const auto& c : cases) {
        for (const bool alsoInstalled : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (alsoInstalled ? ", also installed" : ""));
            TempDir work, installed;
            ScopedChdir chdir(work.Path());
            WriteCatalogue(work.File("lng/fr"), "A propos (lng)");
            if (alsoInstalled) WriteCatalogue(installed.File("fr/LC_MESSAGES"), "A propos (installed)");
            if (c.mode != 0) {
                ASSERT_EQ(chmod(work.File(c.path).c_str(), c.mode), 0);
            }
            if (c.owner != 0 && chown(work.File(c.path).c_str(), c.owner, c.owner) != 0)
                GTEST_SKIP() << "not root: nothing can be given away";
            wxLocale locale;
            ASSERT_TRUE(SetUpLanguage(locale, wxLANGUAGE_FRENCH, wxString::FromUTF8(installed.Path())));
            const char* expected = c.used          ? "A propos (lng)"
                                   : alsoInstalled ? "A propos (installed)"
                                                   : "About";
            EXPECT_EQ(wxGetTranslation("About"), expected);
        }
    }
}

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
