// The Save button through the real dialog: what reaches config.ini and each
// device's config.cfg, in which order, and what the user is told.

#include "save_fixture.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <sstream>

namespace {

using SaveTest = SaveFixture;

std::vector<std::string> IniLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string IniValue(const std::string& text, const std::string& key) {
    for (const auto& line : IniLines(text))
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "<missing>";
}

const std::vector<std::string> DEFAULT_INI = {
    "[VUDownload]",        "Overview=1",       "Technical=1",  "EventsAndFaults=1",
    "DetailedSpeed=1",     "CardDownload=0",   "Activities=1", "ActivitiesFormLast=2",
    "ActivitiesStart=",    "ActivitiesEnd=90", "FileType=0",   "fileNameC=cn_f_s_dt.DDD",
    "fileNameV=cr_dt.DDD",
};

// The defaults, saved unchanged on 2010-06-23 at 12:41:50 and, for the second
// device, 17 seconds later: the worked example of the record layout.
TEST_F(SaveTest, DefaultsGoToConfigIniThenToEachDeviceWithItsOwnClock) {
    Open();
    struct Seen {
        std::vector<std::string> ini;
        bool onE, onG;
    };
    std::vector<Seen> atConfirmation;
    m_recorder.SetInspector([&](wxDialog* dialog) {
        if (dynamic_cast<wxMessageDialogBase*>(dialog))
            atConfirmation.push_back({IniLines(IniText()), RecordExists(m_driveE), RecordExists(m_driveG)});
        return wxID_NONE;
    });
    ExpectConfirmations();

    EXPECT_EQ(ClickSave(), wxID_OK);

    EXPECT_EQ(RecordOn(m_driveE), DEFAULT_RECORD_E);
    EXPECT_EQ(RecordOn(m_driveG), DEFAULT_RECORD_G);
    EXPECT_EQ(m_clockReads, 2u);
    EXPECT_EQ(IniLines(IniText()), DEFAULT_INI);

    ExpectConfirmationBoxes(2);
    // config.ini is complete before the first device is written, and the
    // second device is written only after the first one was confirmed.
    ASSERT_EQ(atConfirmation.size(), 2u);
    EXPECT_EQ(atConfirmation[0].ini, DEFAULT_INI);
    EXPECT_TRUE(atConfirmation[0].onE);
    EXPECT_FALSE(atConfirmation[0].onG);
    EXPECT_TRUE(atConfirmation[1].onG);
}

// ---- Which activity days: the texts in config.ini and bytes 0-8 of the record.

struct RangeCase {
    const char* name;
    std::string ini;                                  // lines after [VUDownload]
    std::function<void(GeneralSettingsWindow&)> act;  // what the user does before Save
    std::string mode, start, end;                     // ActivitiesFormLast, ActivitiesStart, ActivitiesEnd
    std::vector<std::uint8_t> head;                   // bytes 0-8 of the record
};

void ChoosePeriod(GeneralSettingsWindow& w, const wxDateTime& from, const wxDateTime& to) {
    ClickRadioButton(w.m_periodRadio);
    w.m_fromDate->SetValue(from);
    w.m_toDate->SetValue(to);
}

const wxDateTime JUNE1(1, wxDateTime::Jun, 2010);
const wxDateTime JUNE30(30, wxDateTime::Jun, 2010);

const RangeCase RANGE_CASES[] = {
    {"FromLastDownload",
     "",
     [](GeneralSettingsWindow& w) { ClickRadioButton(w.m_fromLastRadio); },
     "0",
     "",
     "",
     {0x3E, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"PeriodBothDates",
     "",
     [](GeneralSettingsWindow& w) { ChoosePeriod(w, JUNE1, JUNE30); },
     "1",
     "2010-06-01",
     "2010-06-30",
     {0x3E, 0x4C, 0x04, 0x4D, 0x80, 0x4C, 0x2A, 0x89, 0x00}},
    {"PeriodOnlyTo",
     "",
     [](GeneralSettingsWindow& w) { ChoosePeriod(w, wxInvalidDateTime, JUNE30); },
     "1",
     "",
     "2010-06-30",
     {0x3E, 0, 0, 0, 0, 0x4C, 0x2A, 0x89, 0x00}},
    {"PeriodOnlyFrom",
     "",
     [](GeneralSettingsWindow& w) { ChoosePeriod(w, JUNE1, wxInvalidDateTime); },
     "1",
     "2010-06-01",
     "",
     {0x3E, 0x4C, 0x04, 0x4D, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"NumberOfDays250",
     "ActivitiesFormLast=0\n",
     [](GeneralSettingsWindow& w) {
         ClickRadioButton(w.m_daysRadio);
         w.m_daysSpin->SetValue(250);
     },
     "2",
     "",
     "250",
     {0x3E, 0, 0, 0, 0, 0, 0, 0, 0xFA}},
    // The loaded texts stay as they were, whatever they hold.
    {"AllActivitiesKeepsLoadedTexts",
     "ActivitiesFormLast=3\nActivitiesStart=2010-06-01\nActivitiesEnd=17\n",
     {},
     "3",
     "2010-06-01",
     "17",
     {0x3E, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"AllActivitiesChosen",
     "ActivitiesFormLast=1\nActivitiesStart=2009-01-01\nActivitiesEnd=2009-02-01\n",
     [](GeneralSettingsWindow& w) { ClickRadioButton(w.m_allActivitiesRadio); },
     "3",
     "2009-01-01",
     "2009-02-01",
     {0x3E, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
    // Activities off: no range on the device, none in config.ini, the mode kept.
    {"ActivitiesSwitchedOff",
     "ActivitiesFormLast=1\nActivitiesStart=2010-06-01\nActivitiesEnd=2010-06-30\n",
     [](GeneralSettingsWindow& w) { ClickCheckBox(w.m_activitiesCheck); },
     "1",
     "",
     "",
     {0x2E, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"ActivitiesOffUnknownModeKept",
     "Activities=0\nActivitiesFormLast=7\nActivitiesEnd=12\n",
     {},
     "7",
     "",
     "",
     {0x2E, 0, 0, 0, 0, 0, 0, 0, 0}},
    // One flag each: card bit 0, speed bit 1, technical bit 2.
    {"CardDownloadAlone",
     "Overview=0\nTechnical=0\nEventsAndFaults=0\nDetailedSpeed=0\nCardDownload=1\nActivities="
     "0\nActivitiesFormLast=2\n",
     {},
     "2",
     "",
     "",
     {0x01, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"SpeedAndTechnical",
     "Overview=0\nTechnical=1\nEventsAndFaults=0\nDetailedSpeed=1\nCardDownload=0\nActivities="
     "0\nActivitiesFormLast=2\n",
     {},
     "2",
     "",
     "",
     {0x06, 0, 0, 0, 0, 0, 0, 0, 0}},
};

class SaveRangeTest : public SaveFixture, public testing::WithParamInterface<RangeCase> {};

TEST_P(SaveRangeTest, StoresTheRangeInConfigIniAndOnTheDevice) {
    const RangeCase& c = GetParam();
    WriteIni(c.ini);
    Open();
    ExpectConfirmations();

    EXPECT_EQ(ClickSave(c.act), wxID_OK);

    const std::string ini = IniText();
    EXPECT_EQ(IniValue(ini, "ActivitiesFormLast"), c.mode);
    EXPECT_EQ(IniValue(ini, "ActivitiesStart"), c.start);
    EXPECT_EQ(IniValue(ini, "ActivitiesEnd"), c.end);
    for (const std::string& drive : {m_driveE, m_driveG}) {
        const auto record = RecordOn(drive);
        ASSERT_EQ(record.size(), 80u) << drive;
        EXPECT_EQ(std::vector<std::uint8_t>(record.begin(), record.begin() + 9), c.head) << drive;
    }
    ExpectConfirmationBoxes(2);
}

INSTANTIATE_TEST_SUITE_P(Ranges, SaveRangeTest, testing::ValuesIn(RANGE_CASES),
                         [](const testing::TestParamInfo<RangeCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Templates and extension as the user leaves them.

TEST_F(SaveTest, TemplatesAndExtensionReachTheDeviceAsShown) {
    Open();
    // 16 characters with one outside ASCII (é, one byte in ISO-8859-1), and an
    // empty vehicle template.
    const wxString card = wxString::FromUTF8(
        "Ann\xC3\xA9"
        "e_cn_dt.DDD1");
    ASSERT_EQ(card.length(), 16u);
    ExpectConfirmations();

    EXPECT_EQ(ClickSave([&](GeneralSettingsWindow& w) {
                  w.m_cardNameText->ChangeValue(card);
                  w.m_vehicleNameText->ChangeValue("");
                  w.m_extensionChoice->SetSelection(4);
              }),
              wxID_OK);

    const auto record = RecordOn(m_driveE);
    ASSERT_EQ(record.size(), 80u);
    EXPECT_EQ(record, ExpectedRecord(DEFAULT_HEAD_E, 4,
                                     Bytes("Ann\xE9"
                                           "e_cn_dt.DDD1"),
                                     {}));
    const std::string ini = IniText();
    EXPECT_EQ(IniValue(ini, "fileNameC"),
              "Ann\xC3\xA9"
              "e_cn_dt.DDD1");  // UTF-8 in config.ini
    EXPECT_EQ(IniValue(ini, "fileNameV"), "");
    EXPECT_EQ(IniValue(ini, "FileType"), "4");
    ExpectConfirmationBoxes(2);
}

// ---- Refusals: nothing written, the dialog stays open.

struct RefusalCase {
    const char* name;
    std::string ini;                                  // lines after [VUDownload] (UTF-8)
    std::function<void(GeneralSettingsWindow&)> act;  // what the user does before Save
    std::string message;                              // the refusal the user is shown (UTF-8)
};

const RefusalCase REFUSAL_CASES[] = {
    {"PeriodWithoutDates",
     "Activities=1\nActivitiesFormLast=1\n",
     {},
     "Invalid start and end date for download period.\nPlease Review your settings!"},
    // A day outside 1970-01-01..2106-02-07 would wrap in the record's 32-bit
    // seconds and give the device a wrong period.
    {"PeriodDateTheDeviceCannotHold", "Activities=1\nActivitiesFormLast=1\nActivitiesEnd=2010-06-30\n",
     [](GeneralSettingsWindow& w) { w.m_fromDate->SetValue(wxDateTime(31, wxDateTime::Dec, 1969)); },
     "The date 1969-12-31 cannot be stored on the Zorbix: the download period must lie between 1970-01-01 "
     "and 2106-02-07.\nPlease Review your settings!"},
    // A template the device's 16-byte field cannot hold unchanged (loaded
    // from a hand-edited config.ini and saved as it is) must never reach the
    // device cut or altered.
    {"CardTwentyCharacters",
     "fileNameC=cn_f_s_dt_v_r_i1.DDD\n",
     {},
     "The file naming format for card is longer than 16 characters:\ncn_f_s_dt_v_r_i1.DDD\nPlease shorten "
     "it."},
    {"VehicleSeventeenCharacters",
     "fileNameV=cr_dt_v_i_n_1.DDD\n",
     {},
     "The file naming format for vehicle is longer than 16 characters:\ncr_dt_v_i_n_1.DDD\nPlease shorten "
     "it."},
    {"CardOutsideLatin1",
     "fileNameC=cn_\xE2\x82\xAC_dt.DDD\n",
     {},
     "The file naming format for card contains characters the Zorbix cannot "
     "store:\ncn_\xE2\x82\xAC_dt.DDD\nPlease "
     "change it."},
    {"VehicleOutsideLatin1",
     "fileNameV=cr_\xCE\xA9.DDD\n",
     {},
     "The file naming format for vehicle contains characters the Zorbix cannot "
     "store:\ncr_\xCE\xA9.DDD\nPlease change "
     "it."},
};

class SaveRefusalCaseTest : public SaveFixture, public testing::WithParamInterface<RefusalCase> {};

TEST_P(SaveRefusalCaseTest, RefusesBeforeWritingAnything) {
    const RefusalCase& c = GetParam();
    const std::string ini = "[VUDownload]\n" + c.ini;
    WriteTextFile(m_work.File("config.ini"), ini);
    Open();
    ExpectRefusal();

    EXPECT_EQ(ClickSave(c.act), wxID_CANCEL);

    EXPECT_TRUE(m_stillOpen);
    const auto boxes = m_recorder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, wxString::FromUTF8(c.message));
    EXPECT_EQ(boxes[0].caption, "Message");
    EXPECT_EQ(boxes[0].style, REFUSAL_STYLE);
    EXPECT_EQ(IniText(), ini);
    EXPECT_FALSE(RecordExists(m_driveE));
    EXPECT_FALSE(RecordExists(m_driveG));
    EXPECT_EQ(m_clockReads, 0u);
}

INSTANTIATE_TEST_SUITE_P(Refusals, SaveRefusalCaseTest, testing::ValuesIn(REFUSAL_CASES),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.name);
                         });

// Once a date is given the next Save goes through.
TEST_F(SaveTest, APeriodRefusedForItsDatesIsSavedOnceADateIsGiven) {
    WriteIni("Activities=1\nActivitiesFormLast=1\n");
    Open();
    ExpectRefusal();
    ASSERT_EQ(ClickSave(), wxID_CANCEL);
    EXPECT_TRUE(m_stillOpen);

    m_recorder.Clear();
    ExpectConfirmations();
    EXPECT_EQ(ClickSave([](GeneralSettingsWindow& w) { w.m_toDate->SetValue(JUNE30); }), wxID_OK);
    EXPECT_EQ(IniValue(IniText(), "ActivitiesEnd"), "2010-06-30");
    EXPECT_EQ(RecordOn(m_driveE).size(), 80u);
    ExpectConfirmationBoxes(2);
}

}  // namespace
