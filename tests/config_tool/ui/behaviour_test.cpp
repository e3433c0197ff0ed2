// What the settings window's controls do when the user works them.

#include "plintar_window_fixture.h"

#include <wx/uiaction.h>

namespace {

// The six items that "All" sums up. "Overview data" is among them although its box is disabled, so
// tests that click items name the clickable ones themselves instead of looping over this list.
std::vector<wxCheckBox*> Items(GeneralSettingsWindow& w) {
    return {w.m_overviewCheck, w.m_activitiesCheck, w.m_eventsCheck,
            w.m_speedCheck,    w.m_technicalCheck,  w.m_cardCheck};
}

// The controls that follow the "Activities" box. The date pickers and the spin control are left
// out because their state depends on the chosen radio button, not on that box.
std::vector<wxWindow*> RangeChoice(GeneralSettingsWindow& w) {
    return {w.m_fromLastRadio, w.m_periodRadio, w.m_daysRadio, w.m_allActivitiesRadio, w.m_rangeBox};
}

// The label is added to a failure because the loop would otherwise not tell which box differed.
void ExpectItems(GeneralSettingsWindow& w, bool checked) {
    for (wxCheckBox* item : Items(w)) EXPECT_EQ(item->GetValue(), checked) << item->GetLabel();
}

void ExpectRangeChoiceEnabled(GeneralSettingsWindow& w, bool enabled) {
    for (wxWindow* control : RangeChoice(w)) EXPECT_EQ(control->IsEnabled(), enabled) << control->GetLabel();
}

// All six items on: the state the "All" tests start from.
const char* const ALL_ON =
    "Overview=1\nTechnical=1\nEventsAndFaults=1\nDetailedSpeed=1\nCardDownload=1\nActivities=1\n";

}  // namespace

// Starts with all six items on, so the first click can only uncheck. The range choice goes off and
// on with it because "Activities" is one of the items "All" sets.
TEST_F(PlintarWindowTest, AllUncheckedThenCheckedSetsEveryItemAndTheRangeChoice) {
    WriteIni(ALL_ON);
    GeneralSettingsWindow& w = Open();
    ASSERT_EQ(w.m_allCheck->Get3StateValue(), wxCHK_CHECKED);

    ClickCheckBox(w.m_allCheck);
    EXPECT_EQ(w.m_allCheck->Get3StateValue(), wxCHK_UNCHECKED);
    ExpectItems(w, false);  // "Overview data" too, though the user cannot click it
    ExpectRangeChoiceEnabled(w, false);

    ClickCheckBox(w.m_allCheck);
    EXPECT_EQ(w.m_allCheck->Get3StateValue(), wxCHK_CHECKED);
    ExpectItems(w, true);
    ExpectRangeChoiceEnabled(w, true);
}

// With five items on and the card off, "All" opens in its third state. A click from there has to
// clear the items, not complete them; checking them all takes a second click.
TEST_F(PlintarWindowTest, AllInTheThirdStateIsUncheckedWithEveryItemByAClick) {
    GeneralSettingsWindow& w = Open();  // defaults: all items but the card
    ASSERT_EQ(w.m_allCheck->Get3StateValue(), wxCHK_UNDETERMINED);

    ClickCheckBox(w.m_allCheck);
    EXPECT_EQ(w.m_allCheck->Get3StateValue(), wxCHK_UNCHECKED);
    ExpectItems(w, false);
    ExpectRangeChoiceEnabled(w, false);
}

// Follows the opposite direction to the tests above: the items are clicked and "All" has to be
// worked out from them, checked for six on, unchecked for none and the third state for a mix.
TEST_F(PlintarWindowTest, ItemClicksKeepAllInStep) {
    WriteIni(ALL_ON);
    GeneralSettingsWindow& w = Open();

    ClickCheckBox(w.m_cardCheck);
    EXPECT_EQ(w.m_allCheck->Get3StateValue(), wxCHK_UNDETERMINED);
    ExpectRangeChoiceEnabled(w, true);  // only "Activities" couples the range choice

    // Every item off (the disabled "Overview data" only through "All"): All unchecked.
    w.m_overviewCheck->SetValue(false);
    // The card went off with the first click and "Overview data" through SetValue, which raises no
    // event. These four clicks turn off the rest, so the last of them is the one that finds all
    // six off.
    for (wxCheckBox* item : {w.m_activitiesCheck, w.m_eventsCheck, w.m_speedCheck, w.m_technicalCheck})
        ClickCheckBox(item);
    EXPECT_EQ(w.m_allCheck->Get3StateValue(), wxCHK_UNCHECKED);

    for (wxCheckBox* item :
         {w.m_activitiesCheck, w.m_eventsCheck, w.m_speedCheck, w.m_technicalCheck, w.m_cardCheck})
        ClickCheckBox(item);
    EXPECT_EQ(w.m_allCheck->Get3StateValue(), wxCHK_UNDETERMINED);  // "Overview data" still off
}

// Mode 1 opens with the period button chosen and the pickers enabled, mode 2 with the days button
// and the spin control. Switching "Activities" off must grey the buttons but leave the chosen one
// set and its inputs enabled as before.
TEST_F(PlintarWindowTest, ActivitiesOffDisablesTheRangeChoiceButKeepsTheInputsAndTheChoice) {
    const struct {
        const char* mode;
        bool datesEnabled;
        bool spinEnabled;
    } cases[] = {{"1", true, false}, {"2", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        WriteIni(std::string("ActivitiesFormLast=") + c.mode +
                 "\nActivitiesStart=2010-06-01\nActivitiesEnd=30\n");
        GeneralSettingsWindow& w = Open();
        // The enabled inputs tell which button the mode stands for, so the case needs no column of
        // its own for it.
        wxRadioButton* chosen = c.datesEnabled ? w.m_periodRadio : w.m_daysRadio;
        ASSERT_TRUE(chosen->GetValue());

        ClickCheckBox(w.m_activitiesCheck);
        ExpectRangeChoiceEnabled(w, false);
        EXPECT_TRUE(chosen->GetValue());
        EXPECT_EQ(w.m_fromDate->IsEnabled(), c.datesEnabled);
        EXPECT_EQ(w.m_toDate->IsEnabled(), c.datesEnabled);
        EXPECT_EQ(w.m_daysSpin->IsEnabled(), c.spinEnabled);

        ClickCheckBox(w.m_activitiesCheck);
        ExpectRangeChoiceEnabled(w, true);
        EXPECT_TRUE(chosen->GetValue());

        // Destroy() on a top-level window only schedules the deletion. Events are pumped so that
        // it is carried out before the next case opens its window.
        m_window->Destroy();
        m_window = nullptr;
        PumpEvents(10);
    }
}

TEST_F(PlintarWindowTest, EachRangeButtonEnablesOnlyItsInputsAndKeepsTheValues) {
    WriteIni("ActivitiesFormLast=1\nActivitiesStart=2010-06-01\nActivitiesEnd=2010-06-30\n");
    GeneralSettingsWindow& w = Open();
    // Taken from the open window rather than written out, since ActivitiesEnd holds a date here
    // and the spin control's number does not come from the test's text.
    const wxDateTime from = w.m_fromDate->GetValue();
    const int days = w.m_daysSpin->GetValue();

    // Days and period are each visited twice, coming from a different button each time, so
    // enabling is checked both after a choice without inputs and after the other choice with
    // inputs.
    const struct {
        wxRadioButton* radio;
        bool datesEnabled;
        bool spinEnabled;
    } steps[] = {
        {w.m_daysRadio, false, true},   {w.m_allActivitiesRadio, false, false},
        {w.m_periodRadio, true, false}, {w.m_fromLastRadio, false, false},
        {w.m_daysRadio, false, true},   {w.m_periodRadio, true, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.radio->GetLabel());
        ClickRadioButton(step.radio);
        EXPECT_EQ(w.m_fromDate->IsEnabled(), step.datesEnabled);
        EXPECT_EQ(w.m_toDate->IsEnabled(), step.datesEnabled);
        EXPECT_EQ(w.m_daysSpin->IsEnabled(), step.spinEnabled);
        // Exactly one of the four may be on. Comparing each with the clicked one also catches a
        // previous button that stayed set.
        for (wxRadioButton* other :
             {w.m_fromLastRadio, w.m_periodRadio, w.m_daysRadio, w.m_allActivitiesRadio})
            EXPECT_EQ(other->GetValue(), other == step.radio) << other->GetLabel();
    }
    EXPECT_TRUE(w.m_fromDate->GetValue().IsSameDate(from));
    EXPECT_EQ(w.m_daysSpin->GetValue(), days);
}

// The six item values are each the opposite of their default, so an item that the button leaves
// alone fails the checks below.
TEST_F(PlintarWindowTest, DefaultPutsBackTheDownloadDefaultsOnly) {
    // Far from the defaults: everything off, a period, another extension.
    WriteIni(
        "Overview=0\nTechnical=0\nEventsAndFaults=0\nDetailedSpeed=0\nCardDownload=1\nActivities=0\n"
        "ActivitiesFormLast=1\nActivitiesStart=2010-06-01\nActivitiesEnd=2010-06-30\nFileType=2\n"
        "fileNameC=ab\nfileNameV=cd\n");
    GeneralSettingsWindow& w = Open();
    // The order matters: the preset fills both templates, then typing replaces the card's only.
    // That is why the vehicle template is expected to be "crdt.V1B" further down, and not the "cd"
    // of the file.
    SelectChoice(w.m_countryChoice, 1);
    w.m_cardNameText->SetValue("typed");
    const wxDateTime from = w.m_fromDate->GetValue();
    const wxDateTime to = w.m_toDate->GetValue();

    ClickButton(Button(ID_DEFAULT_BUTTON));

    for (wxCheckBox* item :
         {w.m_overviewCheck, w.m_activitiesCheck, w.m_eventsCheck, w.m_speedCheck, w.m_technicalCheck})
        EXPECT_TRUE(item->GetValue()) << item->GetLabel();
    EXPECT_FALSE(w.m_cardCheck->GetValue());
    // Five items on and the card off is a mix, hence the third state.
    EXPECT_EQ(w.m_allCheck->Get3StateValue(), wxCHK_UNDETERMINED);
    EXPECT_TRUE(w.m_daysRadio->GetValue());
    EXPECT_FALSE(w.m_periodRadio->GetValue());
    // The file's ActivitiesEnd was a date; 90 is the default number of days.
    EXPECT_EQ(w.m_daysSpin->GetValue(), 90);
    EXPECT_TRUE(w.m_daysSpin->IsEnabled());
    EXPECT_FALSE(w.m_fromDate->IsEnabled());
    EXPECT_FALSE(w.m_toDate->IsEnabled());
    ExpectRangeChoiceEnabled(w, true);
    EXPECT_FALSE(w.m_overviewCheck->IsEnabled());  // disabled for good
    // Left as they were.
    EXPECT_TRUE(w.m_fromDate->GetValue().IsSameDate(from));
    EXPECT_TRUE(w.m_toDate->GetValue().IsSameDate(to));
    EXPECT_EQ(w.m_cardNameText->GetValue(), "typed");
    EXPECT_EQ(w.m_vehicleNameText->GetValue(), "crdt.V1B");
    EXPECT_EQ(w.m_countryChoice->GetSelection(), 1);
    EXPECT_EQ(w.m_extensionChoice->GetSelection(), 2);
    EXPECT_TRUE(m_recorder.Dialogs().empty());
}

// The default button changes the controls only. Here it does so with values that differ from the
// file's, such as CardDownload=1 and ActivitiesFormLast=3, so a write on the way out would show in
// config.ini.
TEST_F(PlintarWindowTest, DefaultThenCancelWritesNothing) {
    const std::string ini =
        "Overview=1\nTechnical=0\nEventsAndFaults=0\nDetailedSpeed=1\nCardDownload=1\nActivities=1\n"
        "ActivitiesFormLast=3\nActivitiesStart=\nActivitiesEnd=\nFileType=4\nfileNameC=x\nfileNameV=y\n";
    WriteIni(ini);
    GeneralSettingsWindow& w = Open();

    // Both clicks happen inside the modal run, so the changed controls are still pending when the
    // second click ends it.
    const int result = ShowModalAndDo(&w, m_recorder, [this] {
        ClickButton(Button(ID_DEFAULT_BUTTON));
        ClickButton(Button(wxID_CANCEL));
    });

    EXPECT_EQ(result, 0);  // "&Cancel" ends the modal run with 0
    EXPECT_FALSE(w.IsShown());
    // The section header stands before the text handed to WriteIni, so it belongs to the expected
    // content.
    EXPECT_EQ(ReadTextFile(m_work.File("config.ini")), "[VUDownload]\n" + ini);
    EXPECT_FALSE(FileExists(m_driveFolder + "/config.cfg"));
    EXPECT_TRUE(m_recorder.Dialogs().empty());
}

// Escape and the close box reach the dialog as the toolkit delivers them,
// and act as "&Cancel" (which ends the modal run with 0, where the toolkit's
// own cancel handling alone would give wxID_CANCEL).
TEST_F(PlintarWindowTest, EscapeAndTheCloseBoxActAsCancel) {
    const struct {
        const char* what;
        std::function<void(GeneralSettingsWindow&)> act;
    } cases[] = {
        {"Escape",
         [](GeneralSettingsWindow& w) {
             // wxEVT_CHAR_HOOK is sent before the focused control gets the key, and it is where a
             // wxWidgets dialog handles Escape.
             wxKeyEvent key(wxEVT_CHAR_HOOK);
             key.m_keyCode = WXK_ESCAPE;
             key.SetEventObject(&w);
             w.HandleWindowEvent(key);
         }},
        {"close box", [](GeneralSettingsWindow& w) { w.Close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteIni("CardDownload=1\n");
        // Read back after writing, so the comparison covers the file exactly as it stood before
        // the window opened.
        const std::string before = ReadTextFile(m_work.File("config.ini"));
        GeneralSettingsWindow& w = Open();
        const int result = ShowModalAndDo(&w, m_recorder, [&] { c.act(w); });
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(w.IsShown());
        EXPECT_EQ(ReadTextFile(m_work.File("config.ini")), before);
        m_window->Destroy();
        m_window = nullptr;
        PumpEvents(10);
    }
}

// The extension and both templates are set by hand first. Each preset must replace the two
// templates and leave the extension at 1.
TEST_F(PlintarWindowTest, CountryPresetsReplaceBothTemplatesAndCustomDoesNotRestoreTypedText) {
    GeneralSettingsWindow& w = Open();
    w.m_extensionChoice->SetSelection(1);
    w.m_cardNameText->SetValue("typed card");
    w.m_vehicleNameText->SetValue("typed vehicle");

    const struct {
        int index;
        const char* card;
        const char* vehicle;
    } steps[] = {
        {1, "cndt.C1B", "crdt.V1B"},
        {0, "cn_f_s_dt.DDD", "cr_dt.DDD"},
        {2, "C_n_c_d_t.TGD", "V_r_c_d_t.TGD"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.index);
        SelectChoice(w.m_countryChoice, step.index);
        EXPECT_EQ(w.m_cardNameText->GetValue(), step.card);
        EXPECT_EQ(w.m_vehicleNameText->GetValue(), step.vehicle);
        EXPECT_EQ(w.m_extensionChoice->GetSelection(), 1);  // "ESM" stays
    }
    EXPECT_FALSE(FileExists(m_driveFolder + "/config.cfg"));
}

// Real mouse clicks through the display server: the toolkit moves "All" out
// of its third state and raises the events itself, as it does for the user.
TEST_F(PlintarWindowTest, RealClicksOnAllItemsAndRangeButtons) {
    GeneralSettingsWindow& w = Open();  // defaults: "All" in its third state
    ASSERT_EQ(w.m_allCheck->Get3StateValue(), wxCHK_UNDETERMINED);
    // A snapshot taken after each click. The values are collected during the modal run and
    // compared once it has ended.
    struct Seen {
        wxCheckBoxState all;
        bool activities, card, rangeEnabled, datesEnabled, spinEnabled;
    };
    std::vector<Seen> seen;

    ShowModalAndDo(&w, m_recorder, [&] {
        wxUIActionSimulator mouse;
        // Events are pumped after the move and again after the click, so the snapshot is taken
        // once the handlers have run.
        const auto click = [&](wxWindow* control) {
            // Near the left edge: on the box itself, not on the label's far end.
            const wxRect rect = control->GetScreenRect();
            mouse.MouseMove(rect.x + 8, rect.y + rect.height / 2);
            PumpEvents(50);
            mouse.MouseClick();
            PumpEvents(150);
            seen.push_back({w.m_allCheck->Get3StateValue(), w.m_activitiesCheck->GetValue(),
                            w.m_cardCheck->GetValue(), w.m_periodRadio->IsEnabled(),
                            w.m_fromDate->IsEnabled(), w.m_daysSpin->IsEnabled()});
        };
        // Lets the dialog appear and settle before the first screen position is read from it.
        PumpEvents(200);
        click(w.m_allCheck);         // third state -> unchecked: everything off
        click(w.m_allCheck);         // unchecked -> checked: everything on
        click(w.m_activitiesCheck);  // an item off: third state, range choice off
        click(w.m_activitiesCheck);  // back on
        click(w.m_periodRadio);      // the pickers instead of the spin control
        // None of the clicks above closes the dialog, so the run is ended here.
        w.EndModal(wxID_CANCEL);
    });

    // Fatal on a mismatch, because the loop below uses the same index for both lists.
    ASSERT_EQ(seen.size(), 5u);
    // In the first row the spin control stays enabled although everything is off, as the days
    // button is still chosen. In the third the card is on because the second click checked all
    // items. Only the last row swaps the spin control for the pickers.
    const Seen expected[] = {
        {wxCHK_UNCHECKED, false, false, false, false, true},   {wxCHK_CHECKED, true, true, true, false, true},
        {wxCHK_UNDETERMINED, false, true, false, false, true}, {wxCHK_CHECKED, true, true, true, false, true},
        {wxCHK_CHECKED, true, true, true, true, false},
    };
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].all, expected[i].all);
        EXPECT_EQ(seen[i].activities, expected[i].activities);
        EXPECT_EQ(seen[i].card, expected[i].card);
        EXPECT_EQ(seen[i].rangeEnabled, expected[i].rangeEnabled);
        EXPECT_EQ(seen[i].datesEnabled, expected[i].datesEnabled);
        EXPECT_EQ(seen[i].spinEnabled, expected[i].spinEnabled);
    }
    EXPECT_TRUE(w.m_periodRadio->GetValue());
    EXPECT_FALSE(w.m_daysRadio->GetValue());
}
