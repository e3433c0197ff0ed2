// The stored settings as the window shows them when it opens.

#include "plintar_window_fixture.h"

#include <wx/stdpaths.h>

#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

// The values double as positions: ExpectShown compares its loop index with them, so the order here
// and the order of its radio array must stay the same. In the cases below, stored modes 0 to 3
// also select the radio of the same value.
enum Radio { FROM_LAST, PERIOD, DAYS, ALL };

// The month counts from 1, as in the stored text; wxDateTime counts from 0, and ExpectDate makes
// up for that.
struct Day {
    int year, month, day;
};

// One stored configuration together with the state every range control must then show, the
// disabled ones included.
struct ShownCase {
    const char* name;
    const char* ini;
    Radio radio;
    std::optional<Day> from;  // nullopt: no date
    std::optional<Day> to;
    int spin;  // the spin control's value (7 when nothing sets it)
    const char* extension;
};

// Each row pins one reading rule. Separators may be any character (2011x12y31 is a date), but a
// start of nine characters gives no date. A full-length text naming an impossible day shows
// 1970-01-01: 2011-02-29 does, while 2012-02-29 is kept as a leap day. Day counts keep their low
// eight bits, so 300 becomes 300 - 256 = 44, and a leading number is enough, so 0012-06-30 gives
// 12. Mode 7 falls back to the first radio. The file type rows store no mode and therefore expect
// the defaults, 90 days.
const ShownCase CASES[] = {
    {"period", "ActivitiesFormLast=1\nActivitiesStart=2010-06-01\nActivitiesEnd=2010-06-30\n", PERIOD,
     Day{2010, 6, 1}, Day{2010, 6, 30}, 7, "DDD"},
    {"period, other separators",
     "ActivitiesFormLast=1\nActivitiesStart=2010/06/01\nActivitiesEnd=2011x12y31\n", PERIOD, Day{2010, 6, 1},
     Day{2011, 12, 31}, 7, "DDD"},
    {"period, 9-character start",
     "ActivitiesFormLast=1\nActivitiesStart=2010-06-0\nActivitiesEnd=2010-06-30\n", PERIOD, std::nullopt,
     Day{2010, 6, 30}, 7, "DDD"},
    {"period, no dates", "ActivitiesFormLast=1\n", PERIOD, std::nullopt, std::nullopt, 7, "DDD"},
    {"period, impossible days",
     "ActivitiesFormLast=1\nActivitiesStart=2010-02-30\nActivitiesEnd=2010-13-01\n", PERIOD, Day{1970, 1, 1},
     Day{1970, 1, 1}, 7, "DDD"},
    {"period, leap day", "ActivitiesFormLast=1\nActivitiesStart=2012-02-29\nActivitiesEnd=2011-02-29\n",
     PERIOD, Day{2012, 2, 29}, Day{1970, 1, 1}, 7, "DDD"},
    {"days", "ActivitiesFormLast=2\nActivitiesEnd=250\n", DAYS, std::nullopt, std::nullopt, 250, "DDD"},
    {"days cut to eight bits", "ActivitiesFormLast=2\nActivitiesEnd=300\n", DAYS, std::nullopt, std::nullopt,
     44, "DDD"},
    {"days from a leading number", "ActivitiesFormLast=2\nActivitiesEnd=+45 days\n", DAYS, std::nullopt,
     std::nullopt, 45, "DDD"},
    {"days from a date text", "ActivitiesFormLast=2\nActivitiesEnd=0012-06-30\n", DAYS, std::nullopt,
     std::nullopt, 12, "DDD"},
    {"from last download", "ActivitiesFormLast=0\nActivitiesEnd=30\n", FROM_LAST, std::nullopt, std::nullopt,
     7, "DDD"},
    {"all activities", "ActivitiesFormLast=3\nActivitiesStart=2010-06-01\nActivitiesEnd=30\n", ALL,
     std::nullopt, std::nullopt, 7, "DDD"},
    {"mode out of range", "ActivitiesFormLast=7\nActivitiesStart=2010-06-01\nActivitiesEnd=30\n", FROM_LAST,
     std::nullopt, std::nullopt, 7, "DDD"},
    {"file type 3", "FileType=3\n", DAYS, std::nullopt, std::nullopt, 90, "DTC"},
    {"file type 4", "FileType=4\n", DAYS, std::nullopt, std::nullopt, 90, "DTG"},
    {"file type 9", "FileType=9\n", DAYS, std::nullopt, std::nullopt, 90, "DDD"},
};

// Compares calendar fields rather than points in time, so the same expectation holds in every time
// zone. The zone child test relies on this.
void ExpectDate(wxDatePickerCtrl* picker, const std::optional<Day>& day) {
    const wxDateTime value = picker->GetValue();
    // An empty picker is a result of its own here. The early return keeps the field checks below
    // away from an invalid date.
    if (!day) {
        EXPECT_FALSE(value.IsValid()) << value.FormatISOCombined();
        return;
    }
    // Fatal, because asking an invalid wxDateTime for its year trips a toolkit assertion. It
    // leaves only this helper; the caller goes on with its next check.
    ASSERT_TRUE(value.IsValid());
    // The calendar day the picker shows is that of its local time.
    EXPECT_EQ(value.GetYear(), day->year);
    // wxDateTime numbers January as 0, so June arrives as 5 and 5 + 1 matches the 6 in Day.
    EXPECT_EQ(static_cast<int>(value.GetMonth()) + 1, day->month);
    EXPECT_EQ(value.GetDay(), day->day);
}

// Checks values and enabled states separately, since a control outside the chosen mode is disabled
// but still has a value: in period mode the spin control is disabled and must still read 7.
void ExpectShown(GeneralSettingsWindow& w, const ShownCase& c) {
    wxRadioButton* radios[] = {w.m_fromLastRadio, w.m_periodRadio, w.m_daysRadio, w.m_allActivitiesRadio};
    // Demands that exactly one radio is on. For DAYS, which is 2, position 2 must be true and the
    // other three false.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(radios[i]->GetValue(), i == c.radio) << radios[i]->GetLabel();
    ExpectDate(w.m_fromDate, c.from);
    ExpectDate(w.m_toDate, c.to);
    EXPECT_EQ(w.m_fromDate->IsEnabled(), c.radio == PERIOD);
    EXPECT_EQ(w.m_toDate->IsEnabled(), c.radio == PERIOD);
    EXPECT_EQ(w.m_daysSpin->IsEnabled(), c.radio == DAYS);
    EXPECT_EQ(w.m_daysSpin->GetValue(), c.spin);
    EXPECT_EQ(w.m_extensionChoice->GetStringSelection(), c.extension);
}

}  // namespace

// Each case needs its own window, because the settings are read while it opens: config.ini has to
// be written before Open().
TEST_F(PlintarWindowTest, StoredRangesAndExtensionsAreShown) {
    for (const ShownCase& c : CASES) {
        SCOPED_TRACE(c.name);
        WriteIni(c.ini);
        ExpectShown(Open(), c);
        // Destroying a top-level window only schedules its deletion. The pointer is cleared at
        // once, and pumping events gives the deletion time to happen before the next case opens a
        // window.
        m_window->Destroy();
        m_window = nullptr;
        PumpEvents(10);
    }
}

// A text without a leading number counts as 0, unlike "+45 days" in the cases above. The mode
// stays on days and the control stays enabled.
TEST_F(PlintarWindowTest, NonNumericDaysTextGivesZeroDays) {
    WriteIni("ActivitiesFormLast=2\nActivitiesEnd=abc\n");
    GeneralSettingsWindow& w = Open();
    EXPECT_TRUE(w.m_daysRadio->GetValue());
    EXPECT_TRUE(w.m_daysSpin->IsEnabled());
    // 0 lies below the range 1-250: the control keeps to its range, and
    // certainly does not show the 7 it was created with.
    EXPECT_NE(w.m_daysSpin->GetValue(), 7);
    EXPECT_GE(w.m_daysSpin->GetValue(), 1);
}

// Ties three things to the six stored items: their own boxes, the three-state "All" box and the
// enabled state of the range controls.
TEST_F(PlintarWindowTest, SwitchesAndAllFollowTheStoredItems) {
    const struct {
        const char* ini;
        bool items[6];  // overview, activities, events, speed, technical, card
        // Checked needs all six items on and unchecked all six off; any mixture is undetermined.
        // An empty section is such a mixture, since the card item defaults to off and the other
        // five to on.
        wxCheckBoxState all;
        // Follows the activities item alone: in the third case speed and technical are on, yet the
        // range is disabled.
        bool rangeEnabled;
    } cases[] = {
        {"Overview=1\nTechnical=1\nEventsAndFaults=1\nDetailedSpeed=1\nCardDownload=1\nActivities=1\n",
         {true, true, true, true, true, true},
         wxCHK_CHECKED,
         true},
        {"Overview=0\nTechnical=0\nEventsAndFaults=0\nDetailedSpeed=0\nCardDownload=0\nActivities=0\n",
         {false, false, false, false, false, false},
         wxCHK_UNCHECKED,
         false},
        {"Overview=0\nTechnical=1\nEventsAndFaults=0\nDetailedSpeed=1\nCardDownload=0\nActivities=0\n",
         {false, false, false, true, true, false},
         wxCHK_UNDETERMINED,
         false},
        {"", {true, true, true, true, true, false}, wxCHK_UNDETERMINED, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        WriteIni(c.ini);
        GeneralSettingsWindow& w = Open();
        // Must list the boxes in the order of the items array in the cases, because the loop pairs
        // them by position.
        wxCheckBox* items[] = {w.m_overviewCheck, w.m_activitiesCheck, w.m_eventsCheck,
                               w.m_speedCheck,    w.m_technicalCheck,  w.m_cardCheck};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(items[i]->GetValue(), c.items[i]) << items[i]->GetLabel();
        EXPECT_EQ(w.m_allCheck->Get3StateValue(), c.all);
        for (wxWindow* range :
             {static_cast<wxWindow*>(w.m_fromLastRadio), static_cast<wxWindow*>(w.m_periodRadio),
              static_cast<wxWindow*>(w.m_daysRadio), static_cast<wxWindow*>(w.m_allActivitiesRadio),
              static_cast<wxWindow*>(w.m_rangeBox)})
            EXPECT_EQ(range->IsEnabled(), c.rangeEnabled) << range->GetLabel();
        // The overview box cannot be changed by the user in any case, even where it is stored as 0
        // and shown unchecked.
        EXPECT_FALSE(w.m_overviewCheck->IsEnabled());
        m_window->Destroy();
        m_window = nullptr;
        PumpEvents(10);
    }
}

// The stored dates name calendar days: the pickers show those days whatever
// the time zone, also far east and far west of UTC. The toolkit caches the
// zone when first asked, so each zone runs in a process of its own: this
// test binary again, started with TZ set and PLINTAR_ZONE_CHILD, the only
// setting in which the child test below exists.

namespace {

// These two names serve for the registration, the child's filter and the search in its log, so all
// three stay in step. The suite bears the fixture's name because googletest wants one fixture
// class for all tests of a suite.
const char ZONE_CHILD_SUITE[] = "PlintarWindowTest";
const char ZONE_CHILD_TEST[] = "ZoneChildPickersShowTheStoredDays";

// Written as a class instead of with TEST_F, so that the test can be registered on a condition at
// run time.
class ZoneChildTest : public PlintarWindowTest {
public:
    void TestBody() override {
        WriteIni("ActivitiesFormLast=1\nActivitiesStart=2010-06-01\nActivitiesEnd=2010-06-30\n");
        // Open() has to come first: it creates the window that the next line reaches through
        // m_window.
        ExpectDate(Open().m_fromDate, Day{2010, 6, 1});
        ExpectDate(m_window->m_toDate, Day{2010, 6, 30});
        m_window->Destroy();
        m_window = nullptr;
        PumpEvents(10);
        // An impossible day and a stored 1970-01-01 must look alike. East of UTC, local midnight
        // of that day lies before the epoch, so its time value is negative and must still count as
        // a valid date.
        WriteIni("ActivitiesFormLast=1\nActivitiesStart=2010-02-30\nActivitiesEnd=1970-01-01\n");
        ExpectDate(Open().m_fromDate, Day{1970, 1, 1});
        ExpectDate(m_window->m_toDate, Day{1970, 1, 1});
        m_window->Destroy();
        m_window = nullptr;
        PumpEvents(10);

        // Saved unchanged, the days come back as they were loaded, in
        // config.ini and on the device; 2010-10-17 began without a midnight
        // where summer time started at 00:00 (Brazil that year).
        WriteIni("ActivitiesFormLast=1\nActivitiesStart=2010-10-17\nActivitiesEnd=2010-06-30\n");
        GeneralSettingsWindow& w = Open();
        ExpectDate(w.m_fromDate, Day{2010, 10, 17});
        // Queued before the dialog runs, since the save raises the box while the modal call is
        // still in progress.
        m_recorder.QueueAnswer(wxID_OK);  // the one device's confirmation
        const int result = ShowModalAndDo(&w, m_recorder, [this] { ClickButton(Button(wxID_OK)); });
        EXPECT_EQ(result, wxID_OK);
        const std::string ini = ReadTextFile(m_work.File("config.ini"));
        EXPECT_NE(ini.find("ActivitiesStart=2010-10-17\r\n"), std::string::npos) << ini;
        EXPECT_NE(ini.find("ActivitiesEnd=2010-06-30\r\n"), std::string::npos) << ini;
        const std::vector<std::uint8_t> record = ReadBinaryFile(m_driveFolder + "/config.cfg");
        // Fatal, because the iterators below would run past the end of a shorter record.
        ASSERT_EQ(record.size(), 80u);
        // The expected bytes are the same for every zone, so the dates in the device record must
        // not shift with local time.
        EXPECT_EQ(std::vector<std::uint8_t>(record.begin() + 1, record.begin() + 9),
                  (std::vector<std::uint8_t>{0x4C, 0xBA, 0x3C, 0x80, 0x4C, 0x2A, 0x89, 0x00}));
        const auto boxes = m_recorder.MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(
            boxes[0].message,
            "Zorbix updated succesfully!\nPlease remove then reinsert the Zorbix!\nPress OK when done.");
    }
};

// Registered before main() runs, and only in a child process.
const bool ZONE_CHILD_REGISTERED =
    std::getenv("PLINTAR_ZONE_CHILD") != nullptr &&
    testing::RegisterTest(ZONE_CHILD_SUITE, ZONE_CHILD_TEST, nullptr, nullptr, __FILE__, __LINE__,
                          []() -> PlintarWindowTest* { return new ZoneChildTest; });

}  // namespace

// Runs the child once per zone and judges it by both its exit code and its log. The filter names
// only the child test, so a child does not start further children.
TEST(StoredDatesInEveryZone, PickersShowTheStoredDays) {
    ASSERT_FALSE(ZONE_CHILD_REGISTERED) << "PLINTAR_ZONE_CHILD is set: run this test without it";
    const std::string self = wxStandardPaths::Get().GetExecutablePath().utf8_string();
    const std::string child = std::string(ZONE_CHILD_SUITE) + "." + ZONE_CHILD_TEST;
    // In POSIX zone texts the sign is reversed: LINT-14 is 14 hours ahead of UTC, SST11 is 11
    // hours behind. The last entry switches to summer time at 00:00, which removes a midnight.
    for (const char* zone : {"UTC0", "LINT-14", "SST11", "NPT-5:45", "PST8PDT,M3.2.0,M11.1.0",
                             "CET-1CEST,M3.5.0,M10.5.0/3", "BRT3BRST,M10.3.0/0,M2.3.0/0"}) {
        // The assignments before the command reach only the child and leave this process's zone
        // alone. The quotes keep the shell from splitting a path that contains blanks.
        const std::string command = std::string("PLINTAR_ZONE_CHILD=1 TZ='") + zone + "' '" + self +
                                    "' --gtest_filter=" + child + " >zone.log 2>&1";
        // A fresh folder for each zone. The log's relative name resolves there, so an earlier
        // zone's log cannot satisfy the checks of a later one.
        TempDir dir;
        ScopedChdir here(dir.Path());
        EXPECT_EQ(std::system(command.c_str()), 0) << zone << ":\n" << ReadTextFile(dir.File("zone.log"));
        // A filter that selects nothing passes silently: the child test must have run and passed.
        const std::string log = ReadTextFile(dir.File("zone.log"));
        // The " (" after the name belongs to the running time that googletest prints on the line
        // of a passed test.
        EXPECT_NE(log.find("[       OK ] " + child + " ("), std::string::npos)
            << zone << ": the child test did not run:\n"
            << log;
    }
}
