// config.ini: reading with defaults, writing in the toolkit's INI format, and
// never losing the previous file to a failed write.

#include "logic/download_settings.h"

#include "child_process.h"
#include "log_capture.h"
#include "private_dev.h"
#include "settings_fixture.h"
#include "temp_dir.h"
#include "toolkit_settings_reading.h"

#include <wx/language.h>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A missing file is no error here: loading creates it, so a test can point this into an empty
// folder to get plain defaults.
DownloadSettings Load(const std::string& path, int language = wxLANGUAGE_ENGLISH_US) {
    DownloadSettings settings;
    LoadSettings(settings, language, wxString::FromUTF8(path));
    return settings;
}

DownloadSettings LoadFrom(const std::string& content, int language = wxLANGUAGE_ENGLISH_US) {
    TempDir dir;
    WriteTextFile(dir.File("config.ini"), content);
    return Load(dir.File("config.ini"), language);
}

void ExpectDefaults(const DownloadSettings& s) {
    EXPECT_TRUE(s.Overview);
    EXPECT_TRUE(s.Technical);
    EXPECT_TRUE(s.EventsAndFaults);
    EXPECT_TRUE(s.DetailedSpeed);
    EXPECT_FALSE(s.CardDownload);
    EXPECT_TRUE(s.Activities);
    EXPECT_EQ(s.ActivitiesFormLast, 2);
    EXPECT_EQ(s.ActivitiesStart, "");
    EXPECT_EQ(s.ActivitiesEnd, "90");
    EXPECT_EQ(s.FileType, 0);
    EXPECT_EQ(s.fileNameC, "cn_f_s_dt.DDD");
    EXPECT_EQ(s.fileNameV, "cr_dt.DDD");
}

bool AnyErrorContains(LogCapture& log, const std::string& text) {
    for (const wxString& e : log.Errors())
        if (e.utf8_string().find(text) != std::string::npos) return true;
    return false;
}

// Exit code of a child that saved: 1 for success, plus 2 when an error was logged.
int SaveReport(const DownloadSettings& settings, const std::string& path) {
    LogCapture log;
    const bool saved = WriteSettingsFile(settings, wxString::FromUTF8(path));
    return (saved ? 1 : 0) + (log.Errors().empty() ? 0 : 2);
}

TEST(LoadSettings, FirstRunCreatesAnEmptyFileAndTakesTheDefaults) {
    TempDir dir;
    ScopedChdir cwd(dir.Path());
    LogCapture log;
    DownloadSettings settings;
    LoadSettings(settings, wxLANGUAGE_ENGLISH_US);
    ExpectDefaults(settings);
    ASSERT_TRUE(FileExists(dir.File("config.ini")));
    EXPECT_EQ(ReadTextFile(dir.File("config.ini")), "");
    EXPECT_TRUE(log.Errors().empty());
}

TEST(SettingsFile, ReadAndWriteNamesAreTheWorkingDirectorysConfigIni) {
    TempDir dir;
    ScopedChdir cwd(dir.Path());
    EXPECT_EQ(SettingsFileReadName(), "config.ini");
    EXPECT_EQ(SettingsFileWritePath(), wxString::FromUTF8(fs::current_path().string()) + "/config.ini");
}

TEST(WriteSettingsFile, DefaultsAreWrittenLineByLineWithCrLfAndNoByteOrderMark) {
    TempDir dir;
    const DownloadSettings settings = Load(dir.File("config.ini"));
    ASSERT_TRUE(WriteSettingsFile(settings, wxString::FromUTF8(dir.File("config.ini"))));
    EXPECT_EQ(ReadTextFile(dir.File("config.ini")), DEFAULT_SETTINGS_FILE);
    EXPECT_EQ(FolderEntries(dir.Path()), std::set<std::string>{"config.ini"});  // no temporary file left
}

TEST(LoadSettings, NamingTemplateDefaultsFollowTheSystemLanguage) {
    // Belgian French takes the French templates, but Canadian French further down takes the
    // general ones, so the choice cannot rest on the base language alone.
    const DownloadSettings french = LoadFrom("", wxLANGUAGE_FRENCH_BELGIAN);
    EXPECT_EQ(french.fileNameC, "cndt.C1B");
    EXPECT_EQ(french.fileNameV, "crdt.V1B");
    // The two templates default independently: with only fileNameV stored, fileNameC still comes
    // from the language.
    const DownloadSettings spanish = LoadFrom("[VUDownload]\nfileNameV=mine\n", wxLANGUAGE_SPANISH_SPAIN);
    EXPECT_EQ(spanish.fileNameC, "C_n_c_d_t.TGD");
    EXPECT_EQ(spanish.fileNameV, "mine");  // a stored template wins
    const DownloadSettings canadian = LoadFrom("", wxLANGUAGE_FRENCH_CANADIAN);
    EXPECT_EQ(canadian.fileNameC, "cn_f_s_dt.DDD");
}

TEST(LoadSettings, SwitchesAreIntegersAnyNonZeroIsOnAndNonNumbersTakeTheDefault) {
    // Two switches with opposite defaults tell a parsed value from a fallback: "true" leaves
    // Overview on and CardDownload off, which no single on or off reading could give.
    struct Case {
        const char* value;
        bool overview;  // default true
        bool card;      // default false
    };
    // "00" is the number zero and switches off. "0x1" and "1x" are not plain decimal numbers, so
    // both switches keep their defaults. "99999999999" does not fit in 32 bits yet still counts as
    // non-zero, so both are on.
    const Case cases[] = {
        {"1", true, true},           {"0", false, false}, {"2", true, true},     {"-1", true, true},
        {"00", false, false},        {"+7", true, true},  {"true", true, false}, {"false", true, false},
        {"", true, false},           {"1x", true, false}, {"0x1", true, false},  {"yes", true, false},
        {"99999999999", true, true},
    };
    for (const Case& c : cases) {
        const DownloadSettings s =
            LoadFrom(std::string("[VUDownload]\nOverview=") + c.value + "\nCardDownload=" + c.value + "\n");
        EXPECT_EQ(s.Overview, c.overview) << "value '" << c.value << "'";
        EXPECT_EQ(s.CardDownload, c.card) << "value '" << c.value << "'";
    }
}

TEST(LoadSettings, ModeAndFileTypeAreIntegersKeptAsStored) {
    struct Case {
        const char* value;
        std::int32_t mode;      // default 2
        std::uint8_t fileType;  // default 0
    };
    // Each value is checked against the range of its own field and not wrapped. 256 fits the
    // 32-bit mode but not the 8-bit file type, which falls back to 0. -1 is kept as a mode, while
    // wrapping it into 8 bits would give 255 instead of the expected 0. 2147483648 is one above
    // the 32-bit maximum, so the mode falls back to 2.
    const Case cases[] = {
        {"0", 0, 0},     {"3", 3, 3},          {"4", 4, 4}, {"7", 7, 7}, {"-1", -1, 0}, {"255", 255, 255},
        {"256", 256, 0}, {"2147483648", 2, 0}, {"x", 2, 0}, {"", 2, 0},  {"1.5", 2, 0},
    };
    for (const Case& c : cases) {
        const DownloadSettings s = LoadFrom(std::string("[VUDownload]\nActivitiesFormLast=") + c.value +
                                            "\nFileType=" + c.value + "\n");
        EXPECT_EQ(s.ActivitiesFormLast, c.mode) << "value '" << c.value << "'";
        EXPECT_EQ(s.FileType, c.fileType) << "value '" << c.value << "'";
    }
}

TEST(LoadSettings, OnlyTheVUDownloadGroupCounts) {
    // Overview=0 stands before the first group header and Technical=0 under another group, so both
    // must be ignored. ActivitiesEnd is text, so a date is kept as readily as the default 90.
    const DownloadSettings s = LoadFrom(
        "; written by hand\n"
        "Overview=0\n"
        "[Other]\nTechnical=0\nfileNameC=other\n"
        "[VUDownload]\nEventsAndFaults=0\nActivitiesEnd=2010-06-23\n");
    EXPECT_TRUE(s.Overview);
    EXPECT_TRUE(s.Technical);
    EXPECT_FALSE(s.EventsAndFaults);
    EXPECT_EQ(s.ActivitiesEnd, "2010-06-23");
    EXPECT_EQ(s.fileNameC, "cn_f_s_dt.DDD");
}

TEST(LoadSettings, ReadsUtf8WithOrWithoutByteOrderMarkAndAnyLineEnds) {
    const DownloadSettings withMark =
        LoadFrom("\xEF\xBB\xBF[VUDownload]\r\nfileNameC=\xC3\xA9t\xC3\xA9\r\nFileType=3\r\n");
    EXPECT_EQ(withMark.fileNameC, wxString::FromUTF8("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(withMark.FileType, 3);
    const DownloadSettings plain = LoadFrom("[VUDownload]\nfileNameV=\xC3\xA9\nFileType=4\n");
    EXPECT_EQ(plain.fileNameV, wxString::FromUTF8("\xC3\xA9"));
    EXPECT_EQ(plain.FileType, 4);
    // A file saved by hand in ISO-8859-1 is not valid UTF-8: read as ISO-8859-1, not lost.
    const DownloadSettings latin1 = LoadFrom("[VUDownload]\nfileNameC=\xE9t\xE9\nOverview=0\n");
    // A byte E9 followed by the letter t is no valid UTF-8 sequence, so the text is taken as
    // ISO-8859-1, where E9 is the same character that UTF-8 writes as C3 A9.
    EXPECT_EQ(latin1.fileNameC, wxString::FromUTF8("\xC3\xA9t\xC3\xA9"));
    EXPECT_FALSE(latin1.Overview);
}

// The text is parsed from memory; the reports must still say which file and
// which line is wrong, at their own level, and the good lines still count.
TEST(LoadSettings, MalformedLinesAreReportedUnderTheFilesName) {
    struct Case {
        const char* content;
        std::vector<std::pair<wxLogLevel, std::string>> reports;
    };
    const Case cases[] = {
        {"[VUDownload]\nOverview\nTechnical=0\n",
         {{wxLOG_Error, "file 'config.ini', line 2: '=' expected."}}},
        // The toolkit's own wording, cut short and counting from 0 where it does.
        {"[bad\n[VUDownload]\nTechnical=0\n", {{wxLOG_Error, "file 'config.ini': unexpected character "}}},
        {"[VUDownload]\nTechnical=1\nTechnical=0\n",
         {{wxLOG_Warning, "file 'config.ini', line 3: key 'Technical' was first found at line 1."},
          {wxLOG_Warning, "entry 'Technical' appears more than once in group '/VUDownload'"}}},
        // A line without a key name would fail a toolkit assertion.
        {"[VUDownload]\n=5\nTechnical=0\n", {{wxLOG_Error, "file 'config.ini', line 2: key name expected."}}},
        // Lines that would fail a toolkit assertion in its parser: text after
        // a closing quote, a group header met a second time (in any spelling
        // of its path); the rest of the file still counts.
        {"[VUDownload]\nfileNameC=\"ab\"cd\nTechnical=0\n",
         {{wxLOG_Error, "file 'config.ini', line 2: line not understood, ignored."}}},
        {"[VUDownload]\nOverview=1\n[VUDownload]\nTechnical=0\n",
         {{wxLOG_Error, "file 'config.ini', line 3: line not understood, ignored."}}},
        {"[A]\nx=1\n[A]\ny=2\n[VUDownload]\nTechnical=0\n[VUDownload/]\n",
         {{wxLOG_Error, "file 'config.ini', line 3: line not understood, ignored."},
          {wxLOG_Error, "file 'config.ini', line 7: line not understood, ignored."}}},
        {"\xEF\xBB\xBF =\r\n[VUDownload]\rTechnical=0\r\t=x\n",
         {{wxLOG_Error, "file 'config.ini', line 1: key name expected."},
          {wxLOG_Error, "file 'config.ini', line 4: key name expected."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        TempDir dir;
        ScopedChdir cwd(dir.Path());
        WriteTextFile(dir.File("config.ini"), c.content);
        LogCapture log;
        DownloadSettings settings;
        LoadSettings(settings, wxLANGUAGE_ENGLISH_US);
        std::vector<std::pair<wxLogLevel, std::string>> reports;
        for (const LoggedMessage& m : log.Messages()) reports.emplace_back(m.level, m.text.utf8_string());
        EXPECT_EQ(reports, c.reports);
        EXPECT_FALSE(settings.Technical);
        EXPECT_TRUE(settings.Overview);
    }
}

namespace {

// The lines to be left out, found the slow way: each line is added to those
// taken so far and kept when the toolkit still parses them.
std::vector<unsigned long> RefusedLinesOneByOne(const std::string& text) {
    std::vector<unsigned long> refused;
    std::string accepted;
    std::size_t i = 0;
    for (unsigned long line = 1; i < text.size(); ++line) {
        std::size_t next = text.find('\n', i);
        next = next == std::string::npos ? text.size() : next + 1;
        const std::string current = text.substr(i, next - i);
        if (ToolkitAsserts(accepted + current)) {
            accepted += ";" + current;
            refused.push_back(line);
        } else {
            accepted += current;
        }
        i = next;
    }
    return refused;
}

}  // namespace

// The lines left out are those a line-by-line search with the toolkit finds,
// for group headers in every spelling and quoting faults anywhere.
TEST(LoadSettings, UnparsableLinesAreThoseTheToolkitRefusesOneByOne) {
    const char* const contents[] = {
        "[A/B]\nx=1\n[A]\ny=2\n[A/B]\nz=3\n",
        "[A]\n[a]\n[ A ]\n[A ]\n[/A]\n[A/]\n[A/../A]\n[./A]\n",
        "[]\n[]\n[/]\nx=1\n",
        "x=\"a\"b\n[VUDownload]\nfileNameC=\"ab\"cd\nfileNameV=\"x\"\n[VUDownload]\n[VUDownload/"
        "sub]\nk=\"q\"\"r\"\n",
        "[A]\n[B]\n[A]\n[B]\n[C/A]\n[C]\n[C/A]\n[B/..]\n[B/../A]\n",
        "[VUDownload]\nOverview=0\n[VUDownload]\nOverview=1\n[VUDownload]\nTechnical=0",
    };
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        std::vector<unsigned long> expected = RefusedLinesOneByOne(content);
        TempDir dir;
        WriteTextFile(dir.File("config.ini"), content);
        LogCapture log;
        Load(dir.File("config.ini"));
        std::vector<unsigned long> found;
        for (const wxString& e : log.Errors()) {
            unsigned long line = 0;
            const int start = e.Find(", line ");
            if (e.EndsWith("line not understood, ignored.") && start != wxNOT_FOUND &&
                e.Mid(start + 7).BeforeFirst(':').ToULong(&line))
                found.push_back(line);
        }
        EXPECT_EQ(found, expected);
    }
}

// plintar reads the file in one pass of its own; what it reads and reports
// must be what the toolkit's own parse gives, for every construct of the
// format.
TEST(LoadSettings, ReadsAndReportsAsTheToolkitsOwnParse) {
    static const char WITH_NUL[] = "[VUDownload]\nfileNameC=a\0b\nfileNameV=c\n";
    const std::string contents[] = {
        // Groups and keys met again, in other spellings; other groups with the same keys.
        "[VUDownload]\nfileNameC=a\n[VUDownload]\nfileNameC=b\nfileNameV=c\n",
        "[vudownload]\nFILENAMEC=a\nfilenamec=b\n[VUDOWNLOAD]\nfileNameV=c\n",
        "[Other]\nfileNameC=o\nfileNameC=p\n[VUDownload]\nfileNameC=v\n[VUDownload2]\nfileNameC=w\n[ "
        "VUDownload]\nfileNameV=x\n[VUDownload ]\nfileNameV=y\n[other]\nfileNameC=q\n",
        "[VUDownload]\nfileNameC=1\nfileNameV=2\n[VUDownload]\nfileNameC=3\n[VUDownload]\nfileNameC="
        "4\nfileNameV="
        "5\n",
        // Keys outside any group, and the root group opened by name, twice.
        "fileNameC=root\nfileNameC=again\n[VUDownload]\nfileNameV=v\n",
        "[]\nfileNameC=r\n[VUDownload]\nfileNameC=v\n[] x\nfileNameC=r2\n[VUDownload]\nfileNameV=w\n",
        // Quoting and escapes, and faults in them.
        "[VUDownload]\nfileNameC=\"  spaced  "
        "\"\nfileNameV=\"a\\\"b\"\nActivitiesStart=\"\"\nActivitiesEnd=\"\n",
        "[VUDownload]\nfileNameC=a\\tb\\nc\\\\d\\qe\\r\nfileNameV=tail\\\nActivitiesStart="
        "x\"y\"\nActivitiesEnd=\"\"\"\n",
        "[VUDownload]\nfileNameC=\"ab\"cd\nfileNameV=\"x\"\nfileNameC=\"q\"\"r\"\nActivitiesEnd=\"a\\\\\"\n",
        "[VUDownload]\nfile\\NameC=escaped\nfileNameV\\=x=y\nActivitiesStart\\ =z\n\\fileNameV=w\n",
        // Comments, blanks, text after a header, headers not closed, lines without '='.
        "; c\n# c\n  ; indented\n[VUDownload] ; after\nfileNameC=v ; not a comment\n\t#fileNameV=no\n",
        "[VUDownload] junk\nfileNameC=x\n[VUDownload]]\n[Other]\t#\n[Open\nfileNameV=still\n",
        "[VUDownload]\nfileNameC\nActivitiesEnd=5\n  fileNameV  =   padded  \n\tActivitiesStart\t=\tx\t\n",
        // Keys without a name, in every form the toolkit has.
        "=x\n[VUDownload]\n \t=y\nfileNameC=a\n\\=z\n\\ =w\n\v=u\nfileNameV=b\n",
        // Line ends of every kind, empty and blank lines (the toolkit's line
        // numbers skip the empty ones).
        "[VUDownload]\r\n\r\nfileNameC=a\r\rfileNameC=b\n\nfileNameC=c\n   \nfileNameC=d",
        "\r\n\n[VUDownload]\rfileNameV=1\r\n\r\n[VUDownload]\rfileNameV=2\r\r\n",
        // Byte-order mark, UTF-8, ISO-8859-1, names differing in case beyond ASCII.
        "\xEF\xBB\xBF[VUDownload]\r\nfileNameC=\xC3\xA9t\xC3\xA9\r\nfileNameC=\xC3\x89T\xC3\x89\r\n",
        "\xEF\xBB\xBF=5\n[VUDownload]\nfileNameV=\xE9\n\xC9t\xE9=1\n\xE9t\xE9=2\n",
        "[VUDownload]\n\xC3\x89t\xC3\xA9=1\n\xC3\xA9t\xC3\xA9=2\n[\xC3\xA9]\n[\xC3\x89]\n",
        // Variables stay text.
        "[VUDownload]\nfileNameC=$HOME\nfileNameV=%PATH%\nActivitiesStart=${HOME}\n",
        // What only the toolkit reads: group paths, immutable keys, NUL bytes.
        "[VUDownload/x]\nfileNameC=1\n[VUDownload]\nfileNameC=2\n[VUDownload/.]\n[/VUDownload/x/..]\n",
        "[VUDownload]\n!fileNameC=locked\nfileNameC=other\n",
        std::string(WITH_NUL, sizeof WITH_NUL - 1),
        "[Other\\]x]\nfileNameC=o\n[VUDownload]\nfileNameC=v\n",
    };
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        const ToolkitReading expected = ReadByToolkitAlone(content, "config.ini");
        TempDir dir;
        ScopedChdir cwd(dir.Path());
        WriteTextFile(dir.File("config.ini"), content);
        LogCapture log;
        DownloadSettings settings;
        LoadSettings(settings, wxLANGUAGE_ENGLISH_US);
        std::vector<std::pair<wxLogLevel, std::string>> reports;
        for (const LoggedMessage& m : log.Messages()) reports.emplace_back(m.level, m.text.utf8_string());
        EXPECT_EQ(reports, expected.reports);
        EXPECT_EQ(settings.fileNameC, expected.fileNameC);
        EXPECT_EQ(settings.fileNameV, expected.fileNameV);
        EXPECT_EQ(settings.ActivitiesStart, expected.activitiesStart);
        EXPECT_EQ(settings.ActivitiesEnd, expected.activitiesEnd);
    }
}

TEST(SettingsFile, ValuesReadBackExactlyAsWritten) {
    ScopedEnv home("HOME", "/home/expanded");
    ScopedEnv path("PATH", "/usr/bin");
    ScopedEnv name("NAME", "expanded");
    const char* const texts[] = {
        "c$HOME",  "%PATH%x",
        "${HOME}", "$NAME_%NAME%",
        " lead",   "trail ",
        "  ",      "\"quoted\"",
        "a\\b",    "a\\nb",
        "#;=[]",   "tab\there",
        "",        "\xC3\xA9t\xC3\xA9 \xC3\xBF",
    };
    for (const char* text : texts) {
        TempDir dir;
        DownloadSettings out = Load(dir.File("config.ini"));
        out.fileNameC = wxString::FromUTF8(text);
        out.ActivitiesStart = wxString::FromUTF8(text);
        ASSERT_TRUE(WriteSettingsFile(out, wxString::FromUTF8(dir.File("config.ini"))));
        const DownloadSettings in = Load(dir.File("config.ini"));
        EXPECT_EQ(in.fileNameC.utf8_string(), text);
        EXPECT_EQ(in.ActivitiesStart.utf8_string(), text);
        EXPECT_EQ(in.ActivitiesEnd, "90") << "a value spilled into the next key: '" << text << "'";
    }
}

TEST(WriteSettingsFile, UsesTheToolkitsQuotingAndEscapingInUtf8) {
    TempDir dir;
    DownloadSettings s = Load(dir.File("config.ini"));
    s.fileNameC = " a\"b\\c ";                          // blanks at the ends: quoted, " and \ escaped
    s.fileNameV = wxString::FromUTF8("\xC3\xA9$HOME");  // UTF-8 bytes, no expansion
    s.ActivitiesStart = "2010-06-23";
    s.ActivitiesFormLast = -5;
    s.FileType = 200;
    s.Overview = false;
    ASSERT_TRUE(WriteSettingsFile(s, wxString::FromUTF8(dir.File("config.ini"))));
    const std::string text = ReadTextFile(dir.File("config.ini"));
    EXPECT_NE(text.find("\r\nOverview=0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nActivitiesFormLast=-5\r\nActivitiesStart=2010-06-23\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\nFileType=200\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nfileNameC=\" a\\\"b\\\\c \"\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nfileNameV=\xC3\xA9$HOME\r\n"), std::string::npos) << text;
}

TEST(WriteSettingsFile, KeepsNothingElseOfThePreviousFile) {
    TempDir dir;
    WriteTextFile(dir.File("config.ini"),
                  "; comment\n[Other]\nkey=value\n[VUDownload]\nExtra=1\nOverview=0\n");
    DownloadSettings s = Load(dir.File("config.ini"));
    s.Overview = true;
    ASSERT_TRUE(WriteSettingsFile(s, wxString::FromUTF8(dir.File("config.ini"))));
    EXPECT_EQ(ReadTextFile(dir.File("config.ini")), DEFAULT_SETTINGS_FILE);
}

TEST(LoadSettings, AnUnreadableFileIsReportedAndTheDefaultsApply) {
    TempDir dir;
    MakeDirs(dir.File("config.ini"));  // a folder where the file should be
    LogCapture log;
    ExpectDefaults(Load(dir.File("config.ini")));
    EXPECT_TRUE(AnyErrorContains(log, dir.File("config.ini"))) << "no error names the file";
}

TEST(LoadSettings, AFileThatCannotBeCreatedIsReportedAndTheDefaultsApply) {
    TempDir dir;
    LogCapture log;
    ExpectDefaults(Load(dir.File("missing/config.ini")));
    EXPECT_TRUE(log.HasError("can't create file '" + dir.File("missing/config.ini") +
                             "' (error 2: No such file or directory)"));
}

TEST(LoadSettings, ADirectoryWithoutWriteRightsIsReportedAndTheDefaultsApply) {
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    MakeDirs(dir.File("ro"));
    chmod(dir.File("ro").c_str(), 0555);
    const std::string path = dir.File("ro/config.ini");
    const int code = RunInChild(
        [&path] {
            LogCapture log;
            DownloadSettings s = Load(path);
            const bool defaults = s.Overview && !s.CardDownload && s.ActivitiesEnd == "90";
            return (defaults ? 1 : 0) +
                   (log.HasError("can't create file '" + path + "' (error 13: Permission denied)") ? 2 : 0);
        },
        true);
    EXPECT_EQ(code, 3);
    EXPECT_FALSE(FileExists(path));
}

TEST(WriteSettingsFile, AFolderWhereTheFileShouldBeIsReportedAndKept) {
    TempDir dir;
    MakeDirs(dir.File("config.ini"));
    WriteTextFile(dir.File("config.ini/inside"), "x");
    LogCapture log;
    EXPECT_FALSE(WriteSettingsFile(DownloadSettings{}, wxString::FromUTF8(dir.File("config.ini"))));
    EXPECT_TRUE(log.HasError("can't open file '" + dir.File("config.ini") + "' (error 21: Is a directory)"));
    EXPECT_TRUE(fs::is_directory(dir.File("config.ini")));
    EXPECT_EQ(ReadTextFile(dir.File("config.ini/inside")), "x");
    EXPECT_EQ(FolderEntries(dir.Path()), std::set<std::string>{"config.ini"});
}

TEST(WriteSettingsFile, AMissingFolderIsReported) {
    TempDir dir;
    LogCapture log;
    EXPECT_FALSE(WriteSettingsFile(DownloadSettings{}, wxString::FromUTF8(dir.File("gone/config.ini"))));
    EXPECT_TRUE(log.HasError("Could not write the file '" + dir.File("gone/config.ini") +
                             "' (error 2: No such file or directory)."));
    EXPECT_FALSE(FileExists(dir.File("gone")));
}

TEST(WriteSettingsFile, AFailureHalfWayLeavesThePreviousFileWhole) {
    TempDir dir;
    const std::string previous =
        std::string(DEFAULT_SETTINGS_FILE) + "; the previous file, longer than the limit below\r\n";
    WriteTextFile(dir.File("config.ini"), previous);
    DownloadSettings s = Load(dir.File("config.ini"));
    s.fileNameC = "changed";
    const std::string path = dir.File("config.ini");
    // The medium takes only 64 bytes of any file.
    EXPECT_EQ(RunInChild([&] { return SaveReport(s, path); }, false, 64), 2);  // failed and reported
    EXPECT_EQ(ReadTextFile(path), previous);
    EXPECT_EQ(FolderEntries(dir.Path()), std::set<std::string>{"config.ini"});
}

// Run with a /dev of its own: were the device ever taken for a file to
// replace, the machine's /dev/full would stay as it is.
TEST(WriteSettingsFile, AFullDeviceBehindALinkIsReportedAndNotReplaced) {
    TempDir dir;
    fs::create_symlink("/dev/full", dir.File("config.ini"));
    const std::string path = dir.File("config.ini");
    int outcome = RunWithPrivateDev([&] {
        const bool stillDevice =
            SaveReport(DownloadSettings{}, path) == 2 && fs::is_character_file("/dev/full");
        return stillDevice ? 1 : 0;
    });
    // Without a private /dev only a user who cannot replace /dev/full runs
    // the test on the machine's own.
    if (outcome == NO_PRIVATE_DEV && geteuid() != 0)
        outcome = RunInChild([&] { return SaveReport(DownloadSettings{}, path) == 2 ? 1 : 0; }, false);
    if (outcome == NO_PRIVATE_DEV)
        GTEST_SKIP() << "root without a private mount namespace: /dev/full not risked";
    EXPECT_EQ(outcome, 1) << "refused and reported, the device left a device";
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(fs::is_symlink(dir.File("config.ini")));
}

TEST(WriteSettingsFile, ALinkIsWrittenThroughToItsTarget) {
    TempDir dir;
    MakeDirs(dir.File("real"));
    WriteTextFile(dir.File("real/settings.ini"), "; old\n");
    chmod(dir.File("real/settings.ini").c_str(), 0640);
    fs::create_symlink("real/settings.ini", dir.File("config.ini"));
    fs::create_symlink("config.ini", dir.File("second-link.ini"));  // a chain of links

    ASSERT_TRUE(WriteSettingsFile(Load(dir.File("second-link.ini")),
                                  wxString::FromUTF8(dir.File("second-link.ini"))));
    EXPECT_TRUE(fs::is_symlink(dir.File("config.ini")));
    EXPECT_TRUE(fs::is_symlink(dir.File("second-link.ini")));
    EXPECT_EQ(ReadTextFile(dir.File("real/settings.ini")), DEFAULT_SETTINGS_FILE);
    EXPECT_EQ(fs::status(dir.File("real/settings.ini")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FolderEntries(dir.File("real")), std::set<std::string>{"settings.ini"});
    EXPECT_EQ(FolderEntries(dir.Path()), (std::set<std::string>{"config.ini", "real", "second-link.ini"}));
}

TEST(WriteSettingsFile, AFolderThatTakesNoNewFileGetsTheFileWrittenInPlace) {
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    MakeDirs(dir.File("ro"));
    const std::string path = dir.File("ro/config.ini");
    WriteTextFile(path, "; old\n");
    chmod(path.c_str(), 0666);
    chmod(dir.File("ro").c_str(), 0555);
    DownloadSettings s = Load(path);
    EXPECT_EQ(RunInChild([&] { return SaveReport(s, path); }, true), 1);  // saved, nothing reported
    EXPECT_EQ(ReadTextFile(path), DEFAULT_SETTINGS_FILE);
}

// A read-only folder holding a writable config.ini: written in place, and
// when that fails half way the old bytes are put back, never left empty.
TEST(WriteSettingsFile, AFailedWriteInPlaceGetsTheOldBytesBack) {
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    MakeDirs(dir.File("ro"));
    const std::string path = dir.File("ro/config.ini");
    const std::string previous = "[VUDownload]\r\nTechnical=0\r\n";
    WriteTextFile(path, previous);
    chmod(path.c_str(), 0666);
    chmod(dir.File("ro").c_str(), 0555);
    DownloadSettings s = Load(path);
    // The medium takes only 64 bytes of any file: the new text does not fit.
    EXPECT_EQ(RunInChild([&] { return SaveReport(s, path); }, true, 64), 2);  // failed and reported
    EXPECT_EQ(ReadTextFile(path), previous);
    EXPECT_EQ(FolderEntries(dir.File("ro")), std::set<std::string>{"config.ini"});
}

TEST(WriteSettingsFile, AFileWithoutWriteRightsIsReportedAndKept) {
    TempDir dir;
    chmod(dir.Path().c_str(), 0777);
    const std::string path = dir.File("config.ini");
    WriteTextFile(path, "; old\n");
    chmod(path.c_str(), 0444);
    DownloadSettings s;
    EXPECT_EQ(RunInChild([&] { return SaveReport(s, path); }, true), 2);  // refused and reported
    EXPECT_EQ(ReadTextFile(path), "; old\n");
}

// What is not a regular file is refused at load and at save with the reason,
// without waiting on it: a pipe nobody writes to or reads from would hold
// either up for good (each case runs in a child that an alarm ends).
TEST(SettingsFile, WhatIsNoRegularFileIsRefusedAtLoadAndSaveWithoutWaiting) {
    const char* const kinds[] = {"pipe", "socket", "device"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        TempDir dir;
        const std::string path = dir.File("config.ini");
        if (kind[0] == 'p') {
            ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
        } else if (kind[0] == 's') {
            ASSERT_EQ(mknod(path.c_str(), S_IFSOCK | 0666, 0), 0);
        } else {
            fs::create_symlink("/dev/null", path);
        }
        // A save names the file the link leads to.
        const std::string written = kind[0] == 'd' ? "/dev/null" : path;
        const int code = RunInChild(
            [&path, &written] {
                alarm(5);
                LogCapture log;
                DownloadSettings s;
                const bool read = ReadSettingsFile(s, wxLANGUAGE_ENGLISH_US, wxString::FromUTF8(path));
                const bool loadTold =
                    log.HasError("Could not read the file '" + path + "': it is not a regular file.");
                const bool defaults = s.Overview && !s.CardDownload && s.ActivitiesEnd == "90";
                log.Clear();
                const bool saved = WriteSettingsFile(s, wxString::FromUTF8(path));
                const bool saveTold =
                    log.HasError("Could not write the file '" + written + "': it is not a regular file.");
                return (!read && loadTold && defaults ? 1 : 0) + (!saved && saveTold ? 2 : 0);
            },
            false);
        EXPECT_EQ(code, 3) << "1: refused at load with the reason, 2: at save";
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(path)));
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// ReadSettingsFile (plintar-cli) tells a file that is there but cannot be
// read from one that is missing: no rights, a folder, a link to nothing.
TEST(ReadSettingsFile, AFileThatIsThereButCannotBeReadIsAFailure) {
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    const struct {
        const char* name;
        bool read;
        const char* reported;  // the start of the error, "" for none
    } cases[] = {
        {"missing.ini", true, ""},
        {"plain.ini", true, ""},
        {"no-rights.ini", false, "can't open file '"},
        {"folder.ini", false, "Could not read the file '"},
        {"dangling.ini", false, "Could not read the file '"},
    };
    WriteTextFile(dir.File("plain.ini"), "[VUDownload]\r\nCardDownload=1\r\n");
    WriteTextFile(dir.File("no-rights.ini"), "[VUDownload]\r\nCardDownload=1\r\n");
    chmod(dir.File("no-rights.ini").c_str(), 0);
    MakeDirs(dir.File("folder.ini"));
    fs::create_symlink("nowhere.ini", dir.File("dangling.ini"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        const std::string reported = c.reported;
        const int code = RunInChild(
            [&] {
                LogCapture log;
                DownloadSettings s;
                const bool read = ReadSettingsFile(s, wxLANGUAGE_ENGLISH_US, wxString::FromUTF8(path));
                const std::vector<wxString> errors = log.Errors();
                const bool told = reported.empty()
                                      ? errors.empty()
                                      : errors.size() == 1 && errors[0].StartsWith(reported + path);
                return (read ? 1 : 0) + (told ? 2 : 0);
            },
            true);
        EXPECT_EQ(code, (c.read ? 1 : 0) + 2);
    }
    EXPECT_FALSE(FileExists(dir.File("missing.ini"))) << "never created";
}

// Another user's link in a shared sticky folder (as the kernel's rule for
// such folders judges it) is neither followed nor replaced by Save; the
// user's own link there is followed.
TEST(WriteSettingsFile, AnotherUsersLinkInAStickySharedFolderIsRefused) {
    TempDir dir;
    MakeDirs(dir.File("shared"));
    MakeDirs(dir.File("home"));
    WriteTextFile(dir.File("home/victim.ini"), "; someone's file\n");
    const std::string link = dir.File("shared/config.ini");
    fs::create_symlink(dir.File("home/victim.ini"), link);
    if (lchown(link.c_str(), 4242, 4242) != 0) GTEST_SKIP() << "not root: no link can be given away";
    chmod(dir.File("shared").c_str(), 01777);
    LogCapture log;
    EXPECT_FALSE(WriteSettingsFile(DownloadSettings{}, wxString::FromUTF8(link)));
    EXPECT_TRUE(log.HasError("Could not write the file '" + link + "': the symbolic link '" + link +
                             "' belongs to another user of a shared folder and is not followed."));
    EXPECT_EQ(ReadTextFile(dir.File("home/victim.ini")), "; someone's file\n");
    EXPECT_TRUE(fs::is_symlink(link));

    ASSERT_EQ(lchown(link.c_str(), 0, 0), 0);
    log.Clear();
    EXPECT_TRUE(WriteSettingsFile(DownloadSettings{}, wxString::FromUTF8(link)));
    EXPECT_EQ(ReadTextFile(dir.File("home/victim.ini")).rfind("[VUDownload]\r\nOverview=0\r\n", 0), 0u);
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
