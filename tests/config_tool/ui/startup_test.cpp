// Start-up: the wait for a device, the title, the user's language and the
// naming-template defaults it brings.

#include "plintar_window_fixture.h"

#include <wx/eventfilter.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <cstdlib>
#include <vector>

namespace {
// Both buttons are needed: OK scans again, Cancel ends the program.
constexpr long WAIT_STYLE = wxOK | wxCANCEL | wxICON_HAND;

// Compares the whole message, so it also proves that no second line about an attached disk was
// added. Tests that expect such a line check the box themselves.
void ExpectDeviceQuestion(const RecordedDialog& box) {
    EXPECT_TRUE(box.isMessageBox);
    EXPECT_EQ(box.message, "Please connect the Zorbix!");
    EXPECT_EQ(box.caption, "Zorbix not connected!");
    // Requires every wanted bit but tolerates others; the next check then rules out the other
    // buttons and icons by name.
    EXPECT_EQ(box.style & WAIT_STYLE, WAIT_STYLE);
    EXPECT_EQ(box.style & (wxYES_NO | wxICON_WARNING | wxICON_INFORMATION | wxICON_QUESTION), 0);
}

// Records every request to close a window: whether it could be refused
// (true: not forced).
class CloseRecorder : public wxEventFilter {
public:
    // The filter is global and sees events of all windows before their handlers do. The toolkit
    // keeps the bare pointer, so the destructor has to take it out again.
    CloseRecorder() { wxEvtHandler::AddFilter(this); }
    ~CloseRecorder() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_CLOSE_WINDOW)
            vetoable.push_back(static_cast<wxCloseEvent&>(event).CanVeto());
        // Lets the event continue to its normal handlers, so recording does not change how the
        // window closes.
        return Event_Skip;
    }
    // One entry per close request, in the order they came.
    std::vector<bool> vetoable;
};
}  // namespace

// The shortest path through start-up: one scan, no box, no exit. The title names the drive that
// was found.
TEST_F(PlintarWindowTest, DeviceFoundAtOnceGivesTheTitleSuffixWithoutAQuestion) {
    GeneralSettingsWindow& w = Open();
    EXPECT_EQ(m_scans, 1);
    EXPECT_TRUE(m_recorder.Dialogs().empty());
    EXPECT_EQ(w.GetTitle(), "Vaskor Configuration Utility (" + wxString::FromUTF8(m_driveFolder) + ")");
    EXPECT_EQ(m_state.deviceDrives.size(), 1u);
    EXPECT_TRUE(m_exits.empty());
    EXPECT_FALSE(w.IsShown());  // shown only by the start-up's ShowModal
}

// The fixture's own drive comes first and the one added here second; the title must keep that
// order.
TEST_F(PlintarWindowTest, TwoDevicesAreNamedTogetherInTheTitle) {
    m_drives.push_back({"/media/second", "/media/second", "8:17"});
    GeneralSettingsWindow& w = Open();
#ifdef __WINDOWS__
    // On this platform the names follow each other without a separator.
    const wxString names = wxString::FromUTF8(m_driveFolder) + "/media/second";
#else
    const wxString names = wxString::FromUTF8(m_driveFolder) + ", /media/second";
#endif
    EXPECT_EQ(w.GetTitle(), "Vaskor Configuration Utility (" + names + ")");
}

TEST_F(PlintarWindowTest, NoDeviceAsksUntilOneIsFoundAndOkScansAgain) {
    // Two scans in a row find nothing; once these results are used up, the third finds the
    // fixture's drive. That makes three scans but only two boxes, one after each empty scan.
    m_scanResults = {DeviceDriveList{}, DeviceDriveList{}};
    m_recorder.QueueAnswer(wxID_OK);
    m_recorder.QueueAnswer(wxID_OK);
    GeneralSettingsWindow& w = Open();

    EXPECT_EQ(m_scans, 3);
    ASSERT_EQ(m_recorder.Dialogs().size(), 2u);
    for (const RecordedDialog& box : m_recorder.Dialogs()) ExpectDeviceQuestion(box);
    EXPECT_EQ(w.GetTitle(), "Vaskor Configuration Utility (" + wxString::FromUTF8(m_driveFolder) + ")");
    EXPECT_TRUE(m_exits.empty());
}

// A device's disk attached but not mounted (Linux): the box keeps its text
// and caption, and a second line says which disk and what to do. Other
// disks the scan refused add nothing.
DriveCandidate DiskSeen(const char* name, const char* vendor, CandidateVerdict verdict) {
    // The verdict is set directly and not worked out from the other fields, so a test can pair any
    // vendor text with any verdict.
    DriveCandidate disk;
    disk.name = name;
    disk.bus = "usb";
    disk.vendorKnown = true;
    disk.vendor = vendor;
    disk.verdict = verdict;
    return disk;
}

// Two disks are seen, but only /dev/sdb has the verdict that earns the second line. /dev/sda must
// not appear in the text.
TEST_F(PlintarWindowTest, ADeviceAttachedButNotMountedIsNamedOnASecondLine) {
    m_candidates = {DiskSeen("/dev/sda", "SanDisk ", CandidateVerdict::OtherVendor),
                    DiskSeen("/dev/sdb", "QLM     ", CandidateVerdict::DeviceNotMounted)};
    m_scanResults = {DeviceDriveList{}};
    m_recorder.QueueAnswer(wxID_OK);
    Open();
    ASSERT_EQ(m_recorder.Dialogs().size(), 1u);
    const RecordedDialog& box = m_recorder.Dialogs()[0];
    EXPECT_EQ(box.message,
              "Please connect the Zorbix!\n"
              "A Zorbix is attached (/dev/sdb) but not mounted: open it in the file manager, then press OK.");
    EXPECT_EQ(box.caption, "Zorbix not connected!");
    EXPECT_EQ(box.style & WAIT_STYLE, WAIT_STYLE);
}

// The second disk carries the same vendor text as the unmounted device in the test above, yet its
// verdict is NotUsb. The verdict decides, not the vendor, and the box keeps its plain text.
TEST_F(PlintarWindowTest, DisksThatAreNoDeviceAddNothingToTheBox) {
    m_candidates = {DiskSeen("/dev/sda", "SanDisk ", CandidateVerdict::OtherVendor),
                    DiskSeen("/dev/sdc", "QLM     ", CandidateVerdict::NotUsb)};
    m_scanResults = {DeviceDriveList{}};
    m_recorder.QueueAnswer(wxID_OK);
    Open();
    ASSERT_EQ(m_recorder.Dialogs().size(), 1u);
    ExpectDeviceQuestion(m_recorder.Dialogs()[0]);
}

// Here the exit is recorded in m_exits and Open() still returns, so the window can be examined
// after the process would have ended.
TEST_F(PlintarWindowTest, CancelInTheWaitEndsTheProcessWithZeroAndSavesNothing) {
    m_scanResults = {DeviceDriveList{}};
    m_recorder.QueueAnswer(wxID_CANCEL);
    // Has to exist before Open(), because the close request arrives during start-up.
    CloseRecorder closes;
    std::vector<bool> closesBeforeExit;
    // Copies the requests at the moment of the exit. A close that came later would be missing from
    // the copy, which is how the test proves the order.
    m_atExit = [&] { closesBeforeExit = closes.vetoable; };
    GeneralSettingsWindow& w = Open();

    EXPECT_EQ(m_scans, 1);
    ASSERT_EQ(m_recorder.Dialogs().size(), 1u);
    ExpectDeviceQuestion(m_recorder.Dialogs()[0]);
    EXPECT_EQ(m_exits, std::vector<int>{0});
    // The dialog was asked to close, without force, before the process ended.
    EXPECT_EQ(closesBeforeExit, std::vector<bool>{true});
    // No drive was found, so the title has no suffix in brackets.
    EXPECT_EQ(w.GetTitle(), "Vaskor Configuration Utility");
    EXPECT_FALSE(w.IsShown());
    EXPECT_TRUE(m_state.deviceDrives.empty());
    // config.ini was created empty by the loading; nothing else was written.
    EXPECT_TRUE(FileExists(m_work.File("config.ini")));
    EXPECT_EQ(ReadTextFile(m_work.File("config.ini")), "");
    EXPECT_FALSE(FileExists(m_driveFolder + "/config.cfg"));
}

// No WriteIni here: the loading itself creates the file. It stays empty, so the defaults are shown
// without being written back.
TEST_F(PlintarWindowTest, MissingConfigIniIsCreatedEmptyAndDefaultsAreShown) {
    GeneralSettingsWindow& w = Open();
    EXPECT_EQ(ReadTextFile(m_work.File("config.ini")), "");
    EXPECT_EQ(w.m_cardNameText->GetValue(), "cn_f_s_dt.DDD");
    EXPECT_EQ(w.m_vehicleNameText->GetValue(), "cr_dt.DDD");
    EXPECT_TRUE(w.m_daysRadio->GetValue());
    EXPECT_EQ(w.m_daysSpin->GetValue(), 90);
    EXPECT_EQ(w.m_extensionChoice->GetStringSelection(), "DDD");
    EXPECT_FALSE(w.m_cardCheck->GetValue());
}

// The system language comes from the environment as on a user's machine; the
// templates that config.ini lacks follow it, the country choice does not.
class TemplatesBySystemLanguage
    : public PlintarWindowTest,
      public testing::WithParamInterface<std::tuple<const char*, const char*, const char*>> {
protected:
    // LC_ALL and LC_MESSAGES outrank LANG; they are given nullptr so that a setting on the test
    // machine cannot override the language under test.
    TemplatesBySystemLanguage()
        : m_lang("LANG", std::get<0>(GetParam())),
          m_all("LC_ALL", nullptr),
          m_messages("LC_MESSAGES", nullptr) {}
    // Members rather than locals, so that the environment holds for the whole test body, including
    // the window's opening.
    ScopedEnv m_lang, m_all, m_messages;
};

TEST_P(TemplatesBySystemLanguage, TemplateDefaults) {
    const auto& [lang, card, vehicle] = GetParam();
    // Must come before Open(), since the window takes its template defaults from the language held
    // in m_state.
    m_state.systemLanguage = DetectSystemLanguage();
    // Fatal, because without the installed locale the template checks below would say nothing
    // about the language named in the case.
    ASSERT_NE(m_state.systemLanguage, wxLANGUAGE_UNKNOWN)
        << lang << " is not installed (see scripts/setup.sh)";
    GeneralSettingsWindow& w = Open();
    EXPECT_EQ(w.m_cardNameText->GetValue(), card);
    EXPECT_EQ(w.m_vehicleNameText->GetValue(), vehicle);
    EXPECT_EQ(w.m_countryChoice->GetStringSelection(), "Custom");
}

// The language alone does not decide: French of France and of Belgium share their templates, while
// Canadian French gets the same general ones as English and German.
INSTANTIATE_TEST_SUITE_P(Locales, TemplatesBySystemLanguage,
                         testing::Values(std::make_tuple("es_ES.UTF-8", "C_n_c_d_t.TGD", "V_r_c_d_t.TGD"),
                                         std::make_tuple("fr_FR.UTF-8", "cndt.C1B", "crdt.V1B"),
                                         std::make_tuple("fr_BE.UTF-8", "cndt.C1B", "crdt.V1B"),
                                         std::make_tuple("fr_CA.UTF-8", "cn_f_s_dt.DDD", "cr_dt.DDD"),
                                         std::make_tuple("en_US.UTF-8", "cn_f_s_dt.DDD", "cr_dt.DDD"),
                                         std::make_tuple("de_DE.UTF-8", "cn_f_s_dt.DDD", "cr_dt.DDD")));

// A stored empty text counts as stored: the vehicle template stays empty instead of becoming
// V_r_c_d_t.TGD. Spanish is used because its defaults differ from the general ones, so a wrongly
// applied default would show.
TEST_F(PlintarWindowTest, StoredTemplatesWinOverTheLanguageDefaults) {
    WriteIni("fileNameC=mine\nfileNameV=\n");
    m_state.systemLanguage = wxLANGUAGE_SPANISH;
    GeneralSettingsWindow& w = Open();
    EXPECT_EQ(w.m_cardNameText->GetValue(), "mine");
    EXPECT_EQ(w.m_vehicleNameText->GetValue(), "");
}

TEST(PlintarLanguage, LocaleNamingNoInstalledLanguageIsUnknown) {
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "xx_XX.UTF-8");
    EXPECT_EQ(DetectSystemLanguage(), wxLANGUAGE_UNKNOWN);
}

// An unknown language, or one whose locale the system lacks, fails the
// start-up with exactly the locale error (and no toolkit assertion, which
// would fail the test).
TEST(PlintarLanguage, UnusableLanguageFailsWithTheLocaleError) {
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "cy_GB.UTF-8");
    // The unknown language is tested on every machine. The loop adds the first of four languages
    // whose locale is not installed, or nothing if all four are, so the list holds one or two
    // entries.
    std::vector<int> languages = {wxLANGUAGE_UNKNOWN};
    for (int candidate : {wxLANGUAGE_ZULU, wxLANGUAGE_WELSH, wxLANGUAGE_ICELANDIC, wxLANGUAGE_MALTESE})
        if (!wxLocale::IsAvailable(candidate)) {
            languages.push_back(candidate);
            break;
        }
    for (int language : languages) {
        SCOPED_TRACE(language);
        // Starts before the set-up so that it catches everything logged there. Comparing the whole
        // list of texts also rules out any additional message.
        LogCapture log;
        wxLocale locale;
        EXPECT_FALSE(SetUpLanguage(locale, language));
        std::vector<wxString> texts;
        for (const LoggedMessage& m : log.Messages()) texts.push_back(m.text);
        EXPECT_EQ(texts, std::vector<wxString>{"Locale not supported by the system!"});
        EXPECT_EQ(log.Errors().size(), 1u);
        // A failed set-up must not leave its locale behind as the current one.
        EXPECT_EQ(wxGetLocale(), nullptr);
    }
}

// The C (POSIX) locale asks for no language: start-up goes on in English
// even where no English locale is installed (LOCPATH naming an empty folder
// takes every installed locale away). Any other system language whose locale
// is missing still fails.
TEST(PlintarLanguage, TheCLocaleStartsInEnglishWhereEnglishCannotBeSetUp) {
    TempDir noLocales;
    // Has to be in place before the language is detected and set up, since the C library looks for
    // its locales there.
    ScopedEnv locPath("LOCPATH", noLocales.Path().c_str());
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool starts;
    };
    // The fields stand in order of precedence: LC_ALL, then LC_MESSAGES, then LANG. So LC_ALL=C
    // starts despite a French LANG, and a French LC_ALL fails despite LANG=C. Empty texts count as
    // not set, which lets C.utf8 in LANG decide the fifth case.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, true},
        {nullptr, nullptr, "C", true},
        {nullptr, nullptr, "C.UTF-8", true},
        {nullptr, nullptr, "POSIX", true},
        {"", "", "C.utf8", true},
        {"C", nullptr, "fr_FR.UTF-8", true},
        {nullptr, "POSIX", "de_DE.UTF-8", true},
        {nullptr, nullptr, "fr_FR.UTF-8", false},
        {"fr_FR.UTF-8", nullptr, "C", false},
        {nullptr, "es_ES.UTF-8", "C", false},
    };
    for (const Case& c : cases) {
        // A null pointer must not reach std::string, so it is printed as "-". That also keeps an
        // unset variable apart from an empty one in the trace.
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                     (c.lang ? c.lang : "-"));
        ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages), lang("LANG", c.lang);
        const int language = DetectSystemLanguage();
        // Guards the test's own premise: the language is unknown or its locale unavailable. If an
        // English locale could still be found, the start would succeed for the ordinary reason and
        // prove nothing.
        if (c.starts) {
            // The set-up of English really fails here.
            ASSERT_FALSE(language != wxLANGUAGE_UNKNOWN && wxLocale::IsAvailable(language));
        }
        LogCapture log;
        wxLocale locale;
        EXPECT_EQ(SetUpLanguage(locale, language), c.starts);
        if (c.starts) {
            // Going on in English must be silent; a logged error would mean the failed set-up had
            // been reported after all.
            EXPECT_TRUE(log.Messages().empty());
            // Without a translation, the lookup returns the source text itself, which is the
            // English one.
            EXPECT_EQ(wxGetTranslation("Vaskor Configuration Utility"), "Vaskor Configuration Utility");
        } else {
            // Checks the errors after a refused start: the locale error must be there, once and
            // alone.
            EXPECT_EQ(log.Errors(), std::vector<wxString>{"Locale not supported by the system!"});
        }
    }
}
