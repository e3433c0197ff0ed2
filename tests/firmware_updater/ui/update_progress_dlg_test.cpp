// The progress dialog: three boxed gauges, fitted and centred, fresh each time.

#include "ui/update_progress_dlg.h"

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <memory>

namespace {

// Each call builds a new dialog without a parent, so the returned pointer is its sole owner and
// deletes it when the test ends. The 400 by 300 size is passed on purpose: the fitting test below
// expects the dialog not to keep it.
std::unique_ptr<UpdateProgressDlg> MakeDialog() {
    return std::make_unique<UpdateProgressDlg>(nullptr, 10108, "Update Zorbix/Quenta program",
                                               wxDefaultPosition, wxSize(400, 300),
                                               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
}

// The static boxes in the order of the main sizer.
std::vector<wxStaticBox*> Boxes(UpdateProgressDlg& dialog) {
    std::vector<wxStaticBox*> boxes;
    // Looks at direct children of the main sizer. An item that holds no sizer, such as a spacer,
    // yields null from GetSizer(), and the cast then skips it.
    for (wxSizerItem* item : dialog.GetSizer()->GetChildren())
        if (auto* boxSizer = dynamic_cast<wxStaticBoxSizer*>(item->GetSizer()))
            boxes.push_back(boxSizer->GetStaticBox());
    return boxes;
}

TEST(UpdateProgressDlgTest, ShowsThreeBoxedGaugesEachAtOne) {
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->GetTitle(), "Update Zorbix/Quenta program");
    EXPECT_EQ(dialog->GetId(), 10108);
    EXPECT_EQ(dialog->GetName(), "dialog");
    EXPECT_FALSE(dialog->IsShown()) << "shown only by the update";

    const auto boxes = Boxes(*dialog);
    // Must stop the test on a wrong count, because the loop below indexes boxes 0 to 2.
    ASSERT_EQ(boxes.size(), 3u);
    struct Row {
        const char* label;
        int id;
        wxGauge* member;
    };
    // Ties a box's position to the id and the member of its gauge, so gauges swapped between
    // members would show up. The ids jump from 10109 to 10111.
    const Row rows[] = {{"Erase", 10109, dialog->m_eraseGauge},
                        {"Program", 10111, dialog->m_programGauge},
                        {"Verify", 10112, dialog->m_verifyGauge}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].label);
        EXPECT_EQ(boxes[i]->GetLabel(), rows[i].label);
        EXPECT_EQ(boxes[i]->GetName(), "groupBox");
        // Stops the test on null, since the following checks dereference the gauge.
        ASSERT_NE(rows[i].member, nullptr);
        EXPECT_EQ(rows[i].member, dialog->FindWindow(rows[i].id));
        EXPECT_EQ(rows[i].member->GetRange(), 32768);
        EXPECT_EQ(rows[i].member->GetValue(), 1);
        EXPECT_EQ(rows[i].member->GetSize().x, 250);
        EXPECT_EQ(rows[i].member->GetName(), "gauge");
        // The mask drops unrelated style bits, such as borders, before comparing.
        EXPECT_EQ(rows[i].member->GetWindowStyleFlag() & (wxGA_HORIZONTAL | wxGA_SMOOTH),
                  wxGA_HORIZONTAL | wxGA_SMOOTH);
        EXPECT_FALSE(rows[i].member->IsVertical());
    }
    EXPECT_EQ(dialog->FindWindow(10110), nullptr);
    EXPECT_EQ(boxes[0]->GetSize().x, boxes[2]->GetSize().x) << "boxes of equal width";
}

TEST(UpdateProgressDlgTest, IsFittedAndCentredNotAtTheRequestedSize) {
    auto dialog = MakeDialog();
    const wxSize fitted = dialog->GetSize();
    EXPECT_EQ(dialog->GetMinSize(), fitted);
    EXPECT_LT(fitted.x, 400);
    // Uses the display the dialog is on, whose origin need not be 0. With a screen 1280 wide at x
    // 0 and a dialog 280 wide, the expected x is 500, and 498 to 502 pass.
    const wxRect screen = wxDisplay(dialog.get()).GetGeometry();
    EXPECT_NEAR(dialog->GetPosition().x, screen.x + (screen.width - fitted.x) / 2, 2);
    EXPECT_NEAR(dialog->GetPosition().y, screen.y + (screen.height - fitted.y) / 2, 2);
}

TEST(UpdateProgressDlgTest, ASecondDialogIsFresh) {
    {
        // The first dialog is gone before the second is built. Its values, 32768 and 0, both
        // differ from the initial 1, so state carried over would be noticed.
        auto first = MakeDialog();
        first->Show(true);
        first->m_eraseGauge->SetValue(32768);
        first->m_verifyGauge->SetValue(0);
    }
    auto second = MakeDialog();
    EXPECT_EQ(second->m_eraseGauge->GetValue(), 1);
    EXPECT_EQ(second->m_programGauge->GetValue(), 1);
    EXPECT_EQ(second->m_verifyGauge->GetValue(), 1);
}

TEST(UpdateProgressDlgTest, IsRegisteredAndDynamicallyCreatable) {
    // Creates the object by class name through the toolkit's run-time class table, which gives
    // null for an unregistered name. The default constructor builds no controls, hence the null
    // gauges.
    std::unique_ptr<wxObject> object(wxCreateDynamicObject("UpdateProgressDlg"));
    auto* dialog = wxDynamicCast(object.get(), UpdateProgressDlg);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_eraseGauge, nullptr);
    EXPECT_EQ(dialog->m_programGauge, nullptr);
    EXPECT_EQ(dialog->m_verifyGauge, nullptr);
}

}  // namespace
