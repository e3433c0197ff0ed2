// The settings window's controls as built: ids, labels, tooltips, styles,
// names, enabled state, pages, choices, sizes.

#include "plintar_window_fixture.h"

#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {

// One expected control. The test looks a control up by id and uses `member` only as the trace text
// of a failure, so the button rows can put a label there instead of a member's name.
struct ControlRow {
    const char* member;
    int id;
    const char* label;    // nullptr: not checked (no label)
    const char* tooltip;  // "" when none
    const char* name;
    bool enabled;  // after opening with an empty config.ini
};

// With an empty config.ini the defaults apply: mode "number of days".
const ControlRow CONTROLS[] = {
    {"m_allCheck", 10071, "All", "", "check", true},
    {"m_overviewCheck", 10000, "Overview data", "", "check", false},
    {"m_activitiesCheck", 10004, "Activities", "", "check", true},
    {"m_eventsCheck", 10001, "Events and faults", "", "check", true},
    {"m_speedCheck", 10002, "Detailed speed", "", "check", true},
    {"m_technicalCheck", 10003, "Technical data", "", "check", true},
    {"m_cardCheck", 10005, "Card download", "", "check", true},
    {"m_fromLastRadio", 10006, "From last download",
     "Downloads activities from VU from the last download date recorded", "radioButton", true},
    {"m_periodRadio", 10007, "Download period", "Download activities from certain period", "radioButton",
     true},
    {"m_fromDate", 10008, nullptr, "", "datectrl", false},
    {"m_toDate", 10009, nullptr, "", "datectrl", false},
    {"m_daysRadio", 10010, "Download number of days", "Download activitiesfor certain number of days",
     "radioButton", true},
    {"m_daysSpin", 10011, nullptr, "", "wxSpinCtrl", true},
    {"m_allActivitiesRadio", 10012, "All", "Download all activities from VU", "radioButton", true},
    {"m_cardNameText", 10015, nullptr, "", "text", true},
    {"m_vehicleNameText", 10017, nullptr, "", "text", true},
    {"m_countryChoice", 10016, nullptr, "", "choice", true},
    {"m_extensionChoice", 10014, nullptr, "", "choice", true},
    {"About", 10013, "About", "", "button", true},
    {"Default", 10143, "Default", "", "button", true},
    {"&Save", wxID_OK, "&Save", "", "button", true},
    {"&Cancel", wxID_CANCEL, "&Cancel", "", "button", true},
};

// A window that was never given a tooltip has a null wxToolTip; it is turned into an empty string
// here so that it matches the "" of the table.
wxString ToolTipOf(wxWindow* window) {
    return window->GetToolTip() ? window->GetToolTipText() : wxString();
}

// Copies the entries in index order, so that one comparison with a list checks their number, texts
// and order together.
std::vector<wxString> ItemsOf(wxChoice* choice) {
    std::vector<wxString> items;
    for (unsigned i = 0; i < choice->GetCount(); ++i) items.push_back(choice->GetString(i));
    return items;
}

// Every descendant of `window` that is a `T`, depth first.
template <class T>
void Collect(wxWindow* window, std::vector<T*>& out) {
    // `window` itself is not tested, `out` is added to without being cleared, and visibility plays
    // no part: controls on a notebook page that is not selected are found too.
    for (wxWindow* child : window->GetChildren()) {
        // Added before the recursion, so a match comes ahead of its own descendants. The index
        // checks and the expected label list below rely on this order.
        if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
        Collect(child, out);
    }
}

}  // namespace

// Calls Open without WriteIni, so the enabled column shows what the defaults give: in "number of
// days" mode the spin control is enabled and both date pickers are disabled.
TEST_F(PlintarWindowTest, EveryControlHasItsIdLabelTooltipNameAndEnabledState) {
    GeneralSettingsWindow& w = Open();
    for (const ControlRow& row : CONTROLS) {
        SCOPED_TRACE(row.member);
        // FindWindow searches all levels below the dialog, so controls on either page and the
        // dialog's own buttons are found alike. A missing id ends the whole test, and the rows
        // after it are not checked.
        wxWindow* control = w.FindWindow(row.id);
        ASSERT_NE(control, nullptr);
        if (row.label) {
            EXPECT_EQ(control->GetLabel(), row.label);
        }
        EXPECT_EQ(ToolTipOf(control), row.tooltip);
        EXPECT_EQ(control->GetName(), row.name);
        // IsEnabled is true only when the parents are enabled as well, so a disabled page would
        // fail here for each of its rows marked true.
        EXPECT_EQ(control->IsEnabled(), row.enabled);
    }
}

// The table test finds controls by id alone. This one ties the window's members to the same ids,
// so what the table checks holds for the members other tests click and fill.
TEST_F(PlintarWindowTest, MembersPointToTheControlsOfTheirIds) {
    GeneralSettingsWindow& w = Open();
    const std::vector<std::pair<wxWindow*, int>> members = {
        {w.m_allCheck, 10071},        {w.m_overviewCheck, 10000},
        {w.m_activitiesCheck, 10004}, {w.m_eventsCheck, 10001},
        {w.m_speedCheck, 10002},      {w.m_technicalCheck, 10003},
        {w.m_cardCheck, 10005},       {w.m_fromLastRadio, 10006},
        {w.m_periodRadio, 10007},     {w.m_fromDate, 10008},
        {w.m_toDate, 10009},          {w.m_daysRadio, 10010},
        {w.m_daysSpin, 10011},        {w.m_allActivitiesRadio, 10012},
        {w.m_cardNameText, 10015},    {w.m_vehicleNameText, 10017},
        {w.m_countryChoice, 10016},   {w.m_extensionChoice, 10014},
    };
    for (const auto& [member, id] : members) {
        ASSERT_NE(member, nullptr) << id;
        EXPECT_EQ(member->GetId(), id);
    }
    ASSERT_NE(w.m_rangeBox, nullptr);
    EXPECT_EQ(w.m_rangeBox->GetLabel(), "Activities to download");
    EXPECT_EQ(w.m_rangeBox->GetName(), "groupBox");
    EXPECT_TRUE(w.m_rangeBox->IsEnabled());
}

TEST_F(PlintarWindowTest, ControlStylesAndRanges) {
    GeneralSettingsWindow& w = Open();
    // The "All" box can show the undetermined state, but only code can set it: a user's click
    // moves between checked and unchecked.
    EXPECT_TRUE(w.m_allCheck->Is3State());
    EXPECT_FALSE(w.m_allCheck->Is3rdStateAllowedForUser());
    for (wxCheckBox* item : {w.m_overviewCheck, w.m_activitiesCheck, w.m_eventsCheck, w.m_speedCheck,
                             w.m_technicalCheck, w.m_cardCheck})
        EXPECT_FALSE(item->Is3State()) << item->GetLabel();
    // A wxRB_GROUP on a later button would start a second group, and two of the four ranges could
    // then be selected at once.
    for (wxRadioButton* radio : {w.m_fromLastRadio, w.m_periodRadio, w.m_daysRadio, w.m_allActivitiesRadio})
        EXPECT_FALSE(radio->HasFlag(wxRB_GROUP) || radio->HasFlag(wxRB_SINGLE)) << radio->GetLabel();
    for (wxDatePickerCtrl* picker : {w.m_fromDate, w.m_toDate}) {
        EXPECT_TRUE(picker->HasFlag(wxDP_DROPDOWN));
        // Without wxDP_ALLOWNONE a picker cannot be empty, and a period open at one end, as the
        // save tests set with wxInvalidDateTime, could not be entered.
        EXPECT_TRUE(picker->HasFlag(wxDP_ALLOWNONE));
    }
    EXPECT_EQ(w.m_daysSpin->GetMin(), 1);
    // The save tests set this upper limit and expect 250 as 0xFA in byte 8 of the record, so a
    // lower maximum breaks them too.
    EXPECT_EQ(w.m_daysSpin->GetMax(), 250);
    EXPECT_TRUE(w.m_daysSpin->HasFlag(wxSP_ARROW_KEYS));
    EXPECT_FALSE(w.m_cardNameText->IsMultiLine());
    EXPECT_FALSE(w.m_vehicleNameText->IsMultiLine());
}

TEST_F(PlintarWindowTest, ChoicesPagesAndTheirFirstSelections) {
    GeneralSettingsWindow& w = Open();
    EXPECT_EQ(ItemsOf(w.m_countryChoice), (std::vector<wxString>{"Custom", "France", "Spain"}));
    EXPECT_EQ(w.m_countryChoice->GetStringSelection(), "Custom");
    // The order matters beyond the display, because the selected index is what gets saved:
    // choosing entry 4, "DTG", gives FileType=4 in config.ini and 4 in byte 41 of the record.
    EXPECT_EQ(ItemsOf(w.m_extensionChoice), (std::vector<wxString>{"DDD", "ESM", "A1B", "DTC", "DTG"}));
    EXPECT_EQ(w.m_extensionChoice->GetStringSelection(), "DDD");

    // Notebook() searches the window that Open stored, so it can only be called after Open.
    wxNotebook* notebook = Notebook();
    ASSERT_NE(notebook, nullptr);
    EXPECT_EQ(notebook->GetName(), "notebook");
    EXPECT_TRUE(notebook->HasFlag(wxBK_TOP));
    // Asserted, not just expected, because the lines below dereference pages 0 and 1.
    ASSERT_EQ(notebook->GetPageCount(), 2u);
    EXPECT_EQ(notebook->GetPageText(0), "Quenta/Digital tachograph settings");
    EXPECT_EQ(notebook->GetPageText(1), "File naming");
    EXPECT_EQ(notebook->GetPage(0)->GetId(), ID_DOWNLOAD_PAGE);
    EXPECT_EQ(notebook->GetPage(1)->GetId(), ID_NAMING_PAGE);
    EXPECT_EQ(notebook->GetPage(0)->GetName(), "panel");
    EXPECT_EQ(notebook->GetPage(1)->GetName(), "panel");
    EXPECT_EQ(notebook->GetSelection(), 0);
    // The controls of each page have that page as parent.
    EXPECT_EQ(w.m_allCheck->GetParent(), notebook->GetPage(0));
    // GetParent gives the direct parent, so a control moved into a panel of its own on the page
    // would fail here.
    EXPECT_EQ(w.m_daysSpin->GetParent(), notebook->GetPage(0));
    EXPECT_EQ(w.m_cardNameText->GetParent(), notebook->GetPage(1));
    EXPECT_EQ(w.m_extensionChoice->GetParent(), notebook->GetPage(1));
}

TEST_F(PlintarWindowTest, StaticTextsOfBothPages) {
    GeneralSettingsWindow& w = Open();
    std::vector<wxStaticText*> texts;
    Collect(&w, texts);
    std::vector<wxString> labels;
    for (wxStaticText* text : texts) {
        // The texts all share wxID_STATIC, so an id cannot tell them apart; they are collected by
        // class and recognised by label and position.
        EXPECT_EQ(text->GetId(), wxID_STATIC) << text->GetLabel();
        EXPECT_EQ(text->GetName(), "staticText") << text->GetLabel();
        labels.push_back(text->GetLabel());
    }
    const std::vector<wxString> expected = {
        "From:",
        "To:",
        "Days:",
        "File naming format for card:",
        "File naming format for vehicle:",
        "t - time of download\nd - date of download\nc - country code\nv - vehicle identification number\n"
        "r - vehicle registration number\nf - firstname of cardowner\ns - surname of cardowner\n"
        "n - number of card\ni - index of card",
        "File extension format:",
    };
    // Comparing the whole list also catches an extra, missing or reordered text.
    EXPECT_EQ(labels, expected);

    std::vector<wxStaticBox*> boxes;
    Collect(&w, boxes);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->GetLabel(), "Download from VU");
    EXPECT_EQ(boxes[0]->GetName(), "groupBox");

    std::vector<wxStaticLine*> lines;
    Collect(&w, lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->GetId(), wxID_STATIC);
    EXPECT_EQ(lines[0]->GetName(), "staticLine");
    EXPECT_TRUE(lines[0]->HasFlag(wxLI_HORIZONTAL));
}

TEST_F(PlintarWindowTest, DialogIsFittedNotResizableAndSaveIsTheDefault) {
    GeneralSettingsWindow& w = Open();
    EXPECT_EQ(w.GetId(), 10060);
    EXPECT_EQ(w.GetName(), "dialog");
    // A class without its own wxWidgets class info would report its base class's name here.
    EXPECT_EQ(wxString(w.GetClassInfo()->GetClassName()), "GeneralSettingsWindow");
    // Keeps command events that the dialog does not handle from travelling on to a parent window.
    EXPECT_TRUE(w.HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
    EXPECT_FALSE(w.HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(w.HasFlag(wxCAPTION));
    EXPECT_TRUE(w.HasFlag(wxSYSTEM_MENU));
    EXPECT_TRUE(w.HasFlag(wxCLOSE_BOX));

    const wxSize fitted = w.GetSizer()->ComputeFittingWindowSize(&w);
    EXPECT_EQ(w.GetSize(), fitted);
    EXPECT_EQ(w.GetMinSize(), fitted);
    // 350 by 350 is the size save_fixture.h passes to the constructor; a window still that large
    // would not have been fitted to its contents.
    EXPECT_NE(w.GetSize(), wxSize(350, 350));

    wxButton* save = Button(wxID_OK);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(w.GetDefaultItem(), save);
    // As a child of the dialog and not of a page, Save stays visible whichever page is selected.
    EXPECT_EQ(save->GetParent(), &w);
}

// The layout's widths are kept unless the control cannot show itself whole
// in them (GTK's spin button and date picker need more).
TEST_F(PlintarWindowTest, SizedControlsAreAtLeastTheirGivenWidthAndShownWhole) {
    GeneralSettingsWindow& w = Open();
    const struct {
        wxWindow* control;
        int width;
    } sized[] = {{w.m_fromDate, 85}, {w.m_toDate, 85}, {w.m_daysSpin, 65}};
    for (const auto& s : sized) {
        SCOPED_TRACE(s.control->GetName());
        const int width = s.control->GetSize().x;
        // The three checks together fix the width at the larger of the two values: with 85 given,
        // a best width of 70 requires exactly 85, and one of 110 requires exactly 110.
        EXPECT_GE(width, s.width);
        EXPECT_GE(width, s.control->GetBestSize().x);
        // Never wider than needed: the given width, or the best one.
        EXPECT_LE(width, std::max(s.width, s.control->GetBestSize().x));
    }
    // The template fields get no such allowance: their width must be exactly 200, whatever their
    // best size is.
    EXPECT_EQ(w.m_cardNameText->GetSize().x, 200);
    EXPECT_EQ(w.m_vehicleNameText->GetSize().x, 200);
}
