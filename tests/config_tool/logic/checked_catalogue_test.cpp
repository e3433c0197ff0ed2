// Translations whose printf conversions differ from their originals' are
// left out of a catalogue, as msgfmt --check would judge them; the shipped
// catalogues lose nothing.

#include "logic/checked_catalogue.h"
#include "logic/format_conversions.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A .po text quoting `text` (backslashes, quotes, line feeds).
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        if (c == '\n') {
            quoted += "\\n";
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

struct Entry {
    std::string original;
    std::string translation;
};

// Compiles the entries, each flagged c-format, to a .mo file; with `check`
// msgfmt judges them first. Returns whether msgfmt took them.
bool Compile(const TempDir& dir, const std::vector<Entry>& entries, bool check, std::string& mo) {
    std::string po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    for (const Entry& e : entries)
        po += "#, c-format\nmsgid " + Quoted(e.original) + "\nmsgstr " + Quoted(e.translation) + "\n\n";
    WriteTextFile(dir.File("x.po"), po);
    const std::string command = std::string("msgfmt ") + (check ? "--check " : "") + "-o '" +
                                dir.File("x.mo") + "' '" + dir.File("x.po") + "' 2>/dev/null";
    const bool taken = std::system(command.c_str()) == 0;
    mo = taken ? ReadTextFile(dir.File("x.mo")) : std::string();
    return taken;
}

}  // namespace

// Each pair is judged here as msgfmt --check judges it, and the expected
// verdict is written down too (so that a msgfmt that changes its mind shows).
TEST(FormatConversions, TranslationsAreJudgedAsMsgfmtCheckJudgesThem) {
    const struct {
        const char* original;
        const char* translation;
        bool same;
    } cases[] = {
        {"file '%s', line %lu: key name expected.", "Datei '%s', Zeile %lu: Schlüssel fehlt.", true},
        {"file '%s', line %lu: key name expected.", "Zeile %2$lu der Datei '%1$s'", true},
        {"file '%s', line %lu: key name expected.", "Datei '%s', Zeile %lu %s %s", false},
        {"file '%s', line %lu: key name expected.", "Datei '%s', Zeile %u", false},
        {"file '%s', line %lu: key name expected.", "Zeile %lu, Datei '%s'", false},
        {"file '%s', line %lu: key name expected.", "Datei '%s'", false},
        {"file '%s', line %lu: key name expected.", "Datei '%1$s', Zeile %lu", false},
        {"Saved %d of %d", "%2$d von %1$d", true},
        {"Saved %d of %d", "%1$d von %1$d", false},
        {"%5.2f%% done", "%.1f %% fertig", true},
        {"%5.2f%% done", "%d %% fertig", false},
        {"%*d items", "%*d Dinge", true},
        {"%*d items", "%d Dinge", false},
        {"%ld", "%lld", false},
        {"%x", "%u", true},
        {"%c", "%s", false},
        {"%s", "%p", false},
        {"no placeholder", "kein Platzhalter", true},
        {"no placeholder", "kein %s", false},
        {"%s", "%y", false},
        {"%s", "50%", false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.original) + " -> " + c.translation);
        EXPECT_EQ(SameFormatArguments(c.original, c.translation), c.same);
        std::string mo;
        EXPECT_EQ(Compile(dir, {{c.original, c.translation}}, true, mo), c.same) << "msgfmt --check differs";
    }
}

TEST(CheckedCatalogue, RefusedTranslationsAreLeftOutAndTheRestIsKept) {
    TempDir dir;
    const std::vector<Entry> entries = {
        {"About", "A propos"},
        {"file '%s', line %lu: key name expected.", "fichier '%s', ligne %lu %s %s %s"},
        {"file '%s', line %lu: line not understood, ignored.", "ligne %2$lu du fichier '%1$s' ignorée."},
        {"Could not write the file '%s'.", "Tout va bien."},
    };
    std::string mo;
    ASSERT_TRUE(Compile(dir, entries, false, mo));
    const CheckedCatalogue checked = CheckCatalogue(mo);
    ASSERT_TRUE(checked.valid);
    EXPECT_EQ(checked.refused, (std::vector<std::string>{"Could not write the file '%s'.",
                                                         "file '%s', line %lu: key name expected."}));
    // What is kept reads back as a catalogue of its own with nothing to refuse.
    const CheckedCatalogue again = CheckCatalogue(checked.bytes);
    EXPECT_TRUE(again.valid);
    EXPECT_TRUE(again.refused.empty());
    EXPECT_NE(checked.bytes.find("A propos"), std::string::npos);
    EXPECT_NE(checked.bytes.find("ligne %2$lu du fichier"), std::string::npos);
    EXPECT_EQ(checked.bytes.find("%s %s %s"), std::string::npos);
    EXPECT_EQ(checked.bytes.find("Tout va bien."), std::string::npos);

    EXPECT_EQ(
        RefusedTranslationLine("lng/fr/vkr.mo", "a\nb\x1b[31m"),
        "lng/fr/vkr.mo: the translation of \"a\\nb\\x1B[31m\" is not used: its placeholders differ from the "
        "original's; the English text is shown.");
}

TEST(CheckedCatalogue, BytesThatAreNoCatalogueAreNotUsed) {
    TempDir dir;
    std::string mo;
    ASSERT_TRUE(Compile(dir, {{"About", "A propos"}}, false, mo));
    for (const std::string& bytes : {std::string(), std::string("not a catalogue at all, not at all"),
                                     mo.substr(0, mo.size() / 2), mo.substr(0, 20)}) {
        EXPECT_FALSE(CheckCatalogue(bytes).valid) << bytes.size() << " bytes";
    }
}

// Every catalogue the build makes passes the check whole.
TEST(CheckedCatalogue, EveryShippedCatalogueKeepsEveryTranslation) {
    int catalogues = 0;
    for (const char* language : PLINTAR_SHIPPED_LANGUAGES) {
        SCOPED_TRACE(language);
        const std::string path = std::string(PLINTAR_BUILT_CATALOGUES) + "/" + language + "/vkr.mo";
        const std::string mo = ReadTextFile(path);
        ASSERT_FALSE(mo.empty()) << path;
        const CheckedCatalogue checked = CheckCatalogue(mo);
        EXPECT_TRUE(checked.valid);
        EXPECT_TRUE(checked.refused.empty()) << checked.refused.front();
        EXPECT_EQ(checked.bytes, mo);
        ++catalogues;
    }
    EXPECT_GT(catalogues, 0);
}
