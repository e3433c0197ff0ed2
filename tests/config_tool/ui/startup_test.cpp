// Start-up: the wait for a device, the title, the user's language and the
// naming-template defaults it brings.

#include "plintar_window_fixture.h"

#include <wx/eventfilter.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <cstdlib>
#include <vector>

namespace {
// The bits the question must carry. ExpectDeviceQuestion masks the style with them, so further
// bits such as centring do not disturb the comparison.
constexpr long kWaitStyle = wxOK | wxCANCEL | wxICON_HAND;

// Checks one recorded box against the wait's fixed question. The second style check rejects yes/no
// buttons and the milder icons, any single bit of which would make the masked value nonzero.
void ExpectDeviceQuestion(const RecordedDialog& box) {
    EXPECT_TRUE(box.isMessageBox);
    EXPECT_EQ(box.message, "Please connect the Zorbix!");
    EXPECT_EQ(box.caption, "Zorbix not connected!");
    EXPECT_EQ(box.style & kWaitStyle, kWaitStyle);
    EXPECT_EQ(box.style & (wxYES_NO | wxICON_WARNING | wxICON_INFORMATION | wxICON_QUESTION), 0);
}

// Records every request to close a window: whether it could be refused
// (true: not forced).
class CloseRecorder : public wxEventFilter {
public:
    // A filter sees the events of all handlers, so the recorder needs no window and can be made
    // before the one it watches exists. The toolkit keeps a plain pointer to it, which is why the
    // destructor must take it out again.
    CloseRecorder() { wxEvtHandler::AddFilter(this); }
    ~CloseRecorder() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        // The type is checked before the cast because static_cast does not verify it: only a close
        // event can be asked CanVeto.
        if (event.GetEventType() == wxEVT_CLOSE_WINDOW)
            vetoable.push_back(static_cast<wxCloseEvent&>(event).CanVeto());
        // Skipping passes the event on to its usual handlers, so recording a close neither stops
        // nor changes it.
        return Event_Skip;
    }
    // One entry for each close request, in the order they arrived. An empty list means that
    // nothing was asked to close.
    std::vector<bool> vetoable;
};
}  // namespace

// The plain case: the first scan finds the fixture's drive, so one scan is enough, no box appears,
// and the title takes the drive's folder in brackets.
TEST_F(PlintarWindowTest, DeviceFoundAtOnceGivesTheTitleSuffixWithoutAQuestion) {
    GeneralSettingsWindow& w = Open();
    EXPECT_EQ(scans_, 1);
    EXPECT_TRUE(recorder_.dialogs().empty());
    EXPECT_EQ(w.GetTitle(), "Vaskor Configuration Utility (" + wxString::FromUTF8(driveFolder_) + ")");
    EXPECT_EQ(state_.deviceDrives.size(), 1u);
    EXPECT_TRUE(exits_.empty());
    EXPECT_FALSE(w.IsShown());  // shown only by the start-up's ShowModal
}

TEST_F(PlintarWindowTest, TwoDevicesAreNamedTogetherInTheTitle) {
    // Added before Open, because the scan runs during it. The fixture's own drive stays first in
    // the list, and so first in the title.
    drives_.push_back({"/media/second", "/media/second", "8:17"});
    GeneralSettingsWindow& w = Open();
#ifdef __WINDOWS__
    // On Windows the names follow each other without a separator; elsewhere a comma and a space
    // stand between them.
    const wxString names = wxString::FromUTF8(driveFolder_) + "/media/second";
#else
    const wxString names = wxString::FromUTF8(driveFolder_) + ", /media/second";
#endif
    EXPECT_EQ(w.GetTitle(), "Vaskor Configuration Utility (" + names + ")");
}

TEST_F(PlintarWindowTest, NoDeviceAsksUntilOneIsFoundAndOkScansAgain) {
    // The first two scans each take one empty list from here. The third has none left to take and
    // finds the fixture's drive, which makes three scans and two questions.
    scanResults_ = {DeviceDriveList{}, DeviceDriveList{}};
    // The answers must be queued before Open, since the boxes come up while it runs. One OK is
    // needed for each empty scan.
    recorder_.QueueAnswer(wxID_OK);
    recorder_.QueueAnswer(wxID_OK);
    GeneralSettingsWindow& w = Open();

    EXPECT_EQ(scans_, 3);
    ASSERT_EQ(recorder_.dialogs().size(), 2u);
    for (const RecordedDialog& box : recorder_.dialogs()) ExpectDeviceQuestion(box);
    EXPECT_EQ(w.GetTitle(), "Vaskor Configuration Utility (" + wxString::FromUTF8(driveFolder_) + ")");
    EXPECT_TRUE(exits_.empty());
}

TEST_F(PlintarWindowTest, CancelInTheWaitEndsTheProcessWithZeroAndSavesNothing) {
    scanResults_ = {DeviceDriveList{}};
    recorder_.QueueAnswer(wxID_CANCEL);
    // Made before Open so that the filter is in place when the start-up closes the dialog.
    CloseRecorder closes;
    std::vector<bool> closesBeforeExit;
    // Stands in for ending the process, which would take the test down with it. It copies the
    // closes seen up to that moment: looking at the recorder only after Open could not tell a
    // close before the exit from one after it.
    state_.exitProcess = [&](int status) {
        exits_.push_back(status);
        closesBeforeExit = closes.vetoable;
    };
    // The replaced exit returns, so Open comes back with a window that can still be examined.
    GeneralSettingsWindow& w = Open();

    EXPECT_EQ(scans_, 1);
    ASSERT_EQ(recorder_.dialogs().size(), 1u);
    ExpectDeviceQuestion(recorder_.dialogs()[0]);
    // Comparing the whole list checks two things at once: the exit was asked for exactly once, and
    // with status 0.
    EXPECT_EQ(exits_, std::vector<int>{0});
    // The dialog was asked to close, without force, before the process ended.
    EXPECT_EQ(closesBeforeExit, std::vector<bool>{true});
    // With no drive found the title has no bracketed suffix.
    EXPECT_EQ(w.GetTitle(), "Vaskor Configuration Utility");
    EXPECT_FALSE(w.IsShown());
    EXPECT_TRUE(state_.deviceDrives.empty());
    // config.ini was created empty by the loading; nothing else was written.
    EXPECT_TRUE(FileExists(work_.file("config.ini")));
    EXPECT_EQ(ReadTextFile(work_.file("config.ini")), "");
    EXPECT_FALSE(FileExists(driveFolder_ + "/config.cfg"));
}

// No config.ini is written first, so the values below are the program's own defaults under the
// fixture's language.
TEST_F(PlintarWindowTest, MissingConfigIniIsCreatedEmptyAndDefaultsAreShown) {
    GeneralSettingsWindow& w = Open();
    // The file is read after Open: showing the defaults must not store them, so it stays empty.
    EXPECT_EQ(ReadTextFile(work_.file("config.ini")), "");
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
    // LC_ALL and LC_MESSAGES outrank LANG, so both are unset to let LANG alone decide. As members,
    // the three settings last through the test body and are undone when the test object goes.
    TemplatesBySystemLanguage()
        : lang_("LANG", std::get<0>(GetParam())),
          all_("LC_ALL", nullptr),
          messages_("LC_MESSAGES", nullptr) {}
    ScopedEnv lang_, all_, messages_;
};

TEST_P(TemplatesBySystemLanguage, TemplateDefaults) {
    const auto& [lang, card, vehicle] = GetParam();
    // The language has to be in the state before Open, which picks the templates from it.
    state_.systemLanguage = DetectSystemLanguage();
    // A missing locale fails the case here with a hint, instead of letting it go on and report
    // wrong templates.
    ASSERT_NE(state_.systemLanguage, wxLANGUAGE_UNKNOWN)
        << lang << " is not installed (see scripts/setup.sh)";
    GeneralSettingsWindow& w = Open();
    EXPECT_EQ(w.m_cardNameText->GetValue(), card);
    EXPECT_EQ(w.m_vehicleNameText->GetValue(), vehicle);
    EXPECT_EQ(w.m_countryChoice->GetStringSelection(), "Custom");
}

// The region counts as well as the language: French of France and of Belgium share one pair of
// templates, while French of Canada gets the general pair, as English and German do.
INSTANTIATE_TEST_SUITE_P(Locales, TemplatesBySystemLanguage,
                         testing::Values(std::make_tuple("es_ES.UTF-8", "C_n_c_d_t.TGD", "V_r_c_d_t.TGD"),
                                         std::make_tuple("fr_FR.UTF-8", "cndt.C1B", "crdt.V1B"),
                                         std::make_tuple("fr_BE.UTF-8", "cndt.C1B", "crdt.V1B"),
                                         std::make_tuple("fr_CA.UTF-8", "cn_f_s_dt.DDD", "cr_dt.DDD"),
                                         std::make_tuple("en_US.UTF-8", "cn_f_s_dt.DDD", "cr_dt.DDD"),
                                         std::make_tuple("de_DE.UTF-8", "cn_f_s_dt.DDD", "cr_dt.DDD")));

TEST_F(PlintarWindowTest, StoredTemplatesWinOverTheLanguageDefaults) {
    // The second key is present but has no value. That still counts as stored, so its field must
    // stay empty instead of taking the Spanish default.
    WriteIni("fileNameC=mine\nfileNameV=\n");
    state_.systemLanguage = wxLANGUAGE_SPANISH;
    GeneralSettingsWindow& w = Open();
    EXPECT_EQ(w.m_cardNameText->GetValue(), "mine");
    EXPECT_EQ(w.m_vehicleNameText->GetValue(), "");
}

TEST(PlintarLanguage, LocaleNamingNoInstalledLanguageIsUnknown) {
    // The two stronger variables are unset, so the made-up name in LANG is what the detection has
    // to judge.
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "xx_XX.UTF-8");
    EXPECT_EQ(DetectSystemLanguage(), wxLANGUAGE_UNKNOWN);
}

// An unknown language, or one whose locale the system lacks, fails the
// start-up with exactly the locale error (and no toolkit assertion, which
// would fail the test).
TEST(PlintarLanguage, UnusableLanguageFailsWithTheLocaleError) {
    // LANG names a real language here. With the C locale in these variables start-up would go on
    // in English instead of failing, as the last test shows.
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "cy_GB.UTF-8");
    std::vector<int> languages = {wxLANGUAGE_UNKNOWN};
    // Which locales are installed differs between machines, so the first missing one of these four
    // is taken. If all four are installed, the unknown language is the only case that runs.
    for (int candidate : {wxLANGUAGE_ZULU, wxLANGUAGE_WELSH, wxLANGUAGE_ICELANDIC, wxLANGUAGE_MALTESE})
        if (!wxLocale::IsAvailable(candidate)) {
            languages.push_back(candidate);
            break;
        }
    for (int language : languages) {
        SCOPED_TRACE(language);
        // A new log and a new locale object for each language keep the messages and the locale of
        // one round out of the next.
        LogCapture log;
        wxLocale locale;
        EXPECT_FALSE(SetUpLanguage(locale, language));
        std::vector<wxString> texts;
        for (const LoggedMessage& m : log.messages()) texts.push_back(m.text);
        // The whole list is compared, so an extra message of any level fails the test. The next
        // check adds that this single message was logged as an error.
        EXPECT_EQ(texts, std::vector<wxString>{"Locale not supported by the system!"});
        EXPECT_EQ(log.errors().size(), 1u);
        // A failed set-up must not leave its locale behind as the current one.
        EXPECT_EQ(wxGetLocale(), nullptr);
    }
}

// The C (POSIX) locale asks for no language: start-up goes on in English
// even where no English locale is installed (LOCPATH naming an empty folder
// takes every installed locale away). Any other system language whose locale
// is missing still fails.
TEST(PlintarLanguage, TheCLocaleStartsInEnglishWhereEnglishCannotBeSetUp) {
    // Declared before the variable that points to it, so LOCPATH is put back before the folder
    // goes.
    TempDir noLocales;
    ScopedEnv locPath("LOCPATH", noLocales.path().c_str());
    struct Case {
        // In the three variables a null pointer means unset, which differs from the empty string
        // used in one case below.
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool starts;
    };
    // LC_ALL goes before LC_MESSAGES, and that before LANG; an empty value counts as unset. So C
    // in LC_ALL starts although LANG asks for French, while French in LC_ALL fails although LANG
    // is C. With two empty strings, LANG decides.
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
        // A dash marks an unset variable in the trace, since a null pointer cannot be turned into
        // a string.
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                     (c.lang ? c.lang : "-"));
        ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages), lang("LANG", c.lang);
        // Detection reads the environment, so it must come after the three settings above.
        const int language = DetectSystemLanguage();
        if (c.starts) {
            // The set-up of English really fails here.
            ASSERT_FALSE(language != wxLANGUAGE_UNKNOWN && wxLocale::IsAvailable(language));
        }
        LogCapture log;
        wxLocale locale;
        EXPECT_EQ(SetUpLanguage(locale, language), c.starts);
        if (c.starts) {
            // Going on in English must be silent: not even a warning about the failed set-up may
            // be logged.
            EXPECT_TRUE(log.messages().empty());
            // With no translation in force a text comes back as it went in.
            EXPECT_EQ(wxGetTranslation("Vaskor Configuration Utility"), "Vaskor Configuration Utility");
        } else {
            EXPECT_EQ(log.errors(), std::vector<wxString>{"Locale not supported by the system!"});
        }
    }
}
