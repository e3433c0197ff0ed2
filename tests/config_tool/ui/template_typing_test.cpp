// The naming templates: at most 16 typed characters, while a longer template
// put in by the program is shown whole.

#include "plintar_window_fixture.h"

#include <wx/clipbrd.h>
#include <wx/uiaction.h>

namespace {
const char* const TWENTY_CHARS = "abcdefghijklmnopqrst";
const char* const FIFTEEN_CHARS = "abcdefghijklmno";
}  // namespace

TEST_F(PlintarWindowTest, LongTemplatesFromConfigIniAreShownWhole) {
    WriteIni(std::string("fileNameC=") + TWENTY_CHARS + "\nfileNameV=" + TWENTY_CHARS + "XY\n");
    GeneralSettingsWindow& w = Open();
    EXPECT_EQ(w.m_cardNameText->GetValue(), TWENTY_CHARS);
    EXPECT_EQ(w.m_vehicleNameText->GetValue(), wxString(TWENTY_CHARS) + "XY");
}

// Real key presses on the shown dialog, through the display server.
TEST_F(PlintarWindowTest, TypingStopsAtSixteenCharacters) {
    WriteIni(std::string("fileNameC=") + FIFTEEN_CHARS + "\nfileNameV=" + TWENTY_CHARS + "\n");
    GeneralSettingsWindow& w = Open();
    wxString card, cardAfterBackspace, vehicle, vehicleAfterReplace;

    ShowModalAndDo(&w, m_recorder, [&] {
        Notebook()->SetSelection(1);
        wxUIActionSimulator keys;

        w.m_cardNameText->SetFocus();
        w.m_cardNameText->SetInsertionPointEnd();
        PumpEvents(100);
        keys.Text("xyz");  // the 16th goes in, the 17th and 18th do not
        PumpEvents(100);
        card = w.m_cardNameText->GetValue();
        keys.Char(WXK_BACK);
        keys.Text("Q");  // room again for one
        PumpEvents(100);
        cardAfterBackspace = w.m_cardNameText->GetValue();

        // A program-set 20-character text takes no more typing, but a
        // selection can be replaced.
        w.m_vehicleNameText->SetFocus();
        w.m_vehicleNameText->SetInsertionPointEnd();
        PumpEvents(100);
        keys.Text("z");
        PumpEvents(100);
        vehicle = w.m_vehicleNameText->GetValue();
        w.m_vehicleNameText->SetSelection(0, 10);
        keys.Text("Z");
        PumpEvents(100);
        vehicleAfterReplace = w.m_vehicleNameText->GetValue();

        w.EndModal(wxID_CANCEL);
    });

    EXPECT_EQ(card, wxString(FIFTEEN_CHARS) + "x");
    EXPECT_EQ(cardAfterBackspace, wxString(FIFTEEN_CHARS) + "Q");
    EXPECT_EQ(vehicle, TWENTY_CHARS);
    EXPECT_EQ(vehicleAfterReplace, wxString("Z") + (TWENTY_CHARS + 10));
}

// Pasting goes through the same limit: what fits goes in, and a paste with
// no room at all leaves the text (and its selection) as it was.
TEST_F(PlintarWindowTest, PastingStopsAtSixteenCharacters) {
    WriteIni(std::string("fileNameC=") + FIFTEEN_CHARS + "\nfileNameV=" + TWENTY_CHARS + "\n");
    GeneralSettingsWindow& w = Open();
    wxString card, vehicle;

    ShowModalAndDo(&w, m_recorder, [&] {
        Notebook()->SetSelection(1);
        {
            wxClipboardLocker lock;
            ASSERT_TRUE(!!lock);
            wxTheClipboard->SetData(new wxTextDataObject("xyz"));
        }
        PumpEvents(100);

        w.m_cardNameText->SetFocus();
        w.m_cardNameText->SetInsertionPointEnd();
        w.m_cardNameText->Paste();
        PumpEvents(100);
        card = w.m_cardNameText->GetValue();

        // Two of the 20 program-set characters selected: even without them
        // the text is over the limit, so nothing may go in or go away.
        w.m_vehicleNameText->SetFocus();
        w.m_vehicleNameText->SetSelection(0, 2);
        w.m_vehicleNameText->Paste();
        PumpEvents(100);
        vehicle = w.m_vehicleNameText->GetValue();

        w.EndModal(wxID_CANCEL);
    });

    EXPECT_EQ(card, wxString(FIFTEEN_CHARS) + "x");
    EXPECT_EQ(vehicle, TWENTY_CHARS);
}
