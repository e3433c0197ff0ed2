// Refused saves: a date typed into a picker that the picker cannot read, and
// a refusal that must leave the settings held in memory as they were.

#include "save_fixture.h"

#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/uilocale.h>

#include <cstdio>

namespace {

std::string IniValue(const std::string& text, const std::string& key) {
    const std::string start = key + "=";
    const std::size_t at = text.find("\n" + start);
    if (at == std::string::npos) return "<missing>";
    const std::size_t value = at + 1 + start.size();
    return text.substr(value, text.find_first_of("\r\n", value) - value);
}

// Types `text` into the picker with real key presses (replacing what it
// shows), then moves the focus to Save as a click on it does; on GTK the
// picker then clears a text it cannot read.
void TypeIntoPicker(GeneralSettingsWindow& w, wxDatePickerCtrl* picker, const wxString& text) {
    picker->SetFocus();
    PumpEvents(100);
    wxUIActionSimulator keys;
    keys.Char('a', wxMOD_CONTROL);
    keys.Text(text.utf8_str());
    PumpEvents(100);
    w.FindWindow(wxID_OK)->SetFocus();
    PumpEvents(100);
}

const std::string PERIOD_INI =
    "[VUDownload]\nActivities=1\nActivitiesFormLast=1\nActivitiesStart=2010-06-01\nActivitiesEnd=2010-06-"
    "30\n";

TEST_F(SaveFixture, AnUnreadableTypedDateIsRefusedNamingItsField) {
    struct Case {
        const char* field;
        bool from;
    };
    for (const Case& c : {Case{"From:", true}, Case{"To:", false}}) {
        SCOPED_TRACE(c.field);
        WriteTextFile(m_work.File("config.ini"), PERIOD_INI);
        m_recorder.Clear();
        GeneralSettingsWindow& w = Open();
        ExpectRefusal();

        EXPECT_EQ(ClickSave([&](GeneralSettingsWindow& win) {
                      TypeIntoPicker(win, c.from ? win.m_fromDate : win.m_toDate, "13/45/2010");
                  }),
                  wxID_CANCEL);

        EXPECT_TRUE(m_stillOpen);
        const auto boxes = m_recorder.MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].message, wxString("The date in the field \"") + c.field +
                                        "\" is not a valid date:\n13/45/2010\nPlease Review your settings!");
        EXPECT_EQ(boxes[0].style, REFUSAL_STYLE);
        EXPECT_EQ(IniText(), PERIOD_INI);
        EXPECT_FALSE(RecordExists(m_driveE));
        EXPECT_FALSE(RecordExists(m_driveG));

        // A date the picker reads, typed over it, lets the save go through.
        const wxString format = wxUILocale::GetCurrent().GetInfo(wxLOCALE_SHORT_DATE_FMT);
        const wxString readable = wxDateTime(15, wxDateTime::Jun, 2010).Format(format);
        m_recorder.Clear();
        ExpectConfirmations();
        EXPECT_EQ(ClickSave([&](GeneralSettingsWindow& win) {
                      TypeIntoPicker(win, c.from ? win.m_fromDate : win.m_toDate, readable);
                  }),
                  wxID_OK);
        EXPECT_EQ(IniValue(IniText(), c.from ? "ActivitiesStart" : "ActivitiesEnd"), "2010-06-15");
        ExpectConfirmationBoxes(2);

        w.Destroy();
        m_window = nullptr;
        m_clockReads = 0;
        std::remove((m_driveE + "/config.cfg").c_str());
        std::remove((m_driveG + "/config.cfg").c_str());
    }
}

// A refused save changes nothing, not even the settings in memory: the texts
// that "All" keeps are still the loaded ones at the next save.
TEST_F(SaveFixture, ARefusedSaveLeavesTheSettingsAsLoaded) {
    WriteIni("Activities=1\nActivitiesFormLast=3\nActivitiesStart=2010-01-01\nActivitiesEnd=2010-12-31\n");
    Open();
    ExpectRefusal();

    EXPECT_EQ(ClickSave([](GeneralSettingsWindow& w) {
                  w.m_fromLastRadio->SetValue(true);
                  w.m_cardNameText->SetValue("abcdefghijklmnopq");  // 17 characters: refused
              }),
              wxID_CANCEL);
    ASSERT_EQ(m_recorder.MessageBoxes().size(), 1u);
    EXPECT_EQ(
        m_recorder.MessageBoxes()[0].message,
        "The file naming format for card is longer than 16 characters:\nabcdefghijklmnopq\nPlease shorten "
        "it.");
    EXPECT_FALSE(RecordExists(m_driveE));

    m_recorder.Clear();
    ExpectConfirmations();

    EXPECT_EQ(ClickSave([](GeneralSettingsWindow& w) {
                  w.m_allActivitiesRadio->SetValue(true);
                  w.m_cardNameText->SetValue("cn.DDD");
              }),
              wxID_OK);
    const std::string ini = IniText();
    EXPECT_EQ(IniValue(ini, "ActivitiesFormLast"), "3");
    EXPECT_EQ(IniValue(ini, "ActivitiesStart"), "2010-01-01");
    EXPECT_EQ(IniValue(ini, "ActivitiesEnd"), "2010-12-31");
    ExpectConfirmationBoxes(2);
}

}  // namespace
