// The main window: its controls, layout, sizing and the ways to close it.

#include "modal_recorder.h"
#include "temp_dir.h"

#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/filepicker.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The window is created with these bits and checked through the same mask, so further bits the
// toolkit adds on its own do not matter.
constexpr long MAIN_WINDOW_STYLE =
    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL;

class MainWindowTest : public testing::Test {
protected:
    MainWindowTest()
        : m_window(new MainWindow(nullptr, ID_MAINWINDOW, "MainWindow", wxDefaultPosition, wxSize(400, 300),
                                  MAIN_WINDOW_STYLE)) {}
    ~MainWindowTest() override { m_window->Destroy(); }

    wxButton* Button(int id) const { return wxDynamicCast(m_window->FindWindow(id), wxButton); }

    MainWindow* m_window;
    ModalRecorder m_recorder;
};

TEST_F(MainWindowTest, HoldsItsControlsWithTheirIdsLabelsAndNames) {
    EXPECT_EQ(m_window->GetTitle(), "MainWindow");
    EXPECT_EQ(m_window->GetId(), 10000);
    EXPECT_EQ(m_window->GetName(), "dialog");
    EXPECT_TRUE(m_window->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
    EXPECT_EQ(m_window->GetWindowStyleFlag() & MAIN_WINDOW_STYLE, MAIN_WINDOW_STYLE);

    auto* label = wxDynamicCast(m_window->FindWindow(wxID_STATIC), wxStaticText);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLabel(), "File to program:");
    EXPECT_EQ(label->GetName(), "staticText");

    ASSERT_NE(m_window->m_filePicker, nullptr);
    EXPECT_EQ(m_window->m_filePicker, m_window->FindWindow(10001));
    EXPECT_EQ(m_window->m_filePicker->GetName(), "filepicker");
    EXPECT_EQ(m_window->m_filePicker->GetWindowStyleFlag() & 0x2402, 0x2402);
    EXPECT_TRUE(m_window->m_filePicker->HasTextCtrl());
    EXPECT_TRUE(m_window->m_filePicker->GetPath().empty());

    struct {
        int id;
        const char* label;
    } buttons[] = {{10002, "Program..."}, {10003, "Close"}};
    for (const auto& b : buttons) {
        ASSERT_NE(Button(b.id), nullptr) << b.id;
        EXPECT_EQ(Button(b.id)->GetLabel(), b.label);
        EXPECT_EQ(Button(b.id)->GetName(), "button");
    }
}

TEST_F(MainWindowTest, TypedTextBecomesThePathOnlyForAnExistingFile) {
    TempDir dir;
    WriteTextFile(dir.File("fw.hex"), ":00000001FF\n");
    wxTextCtrl* text = m_window->m_filePicker->GetTextCtrl();

    text->SetValue(wxString::FromUTF8(dir.File("missing.hex")));
    EXPECT_TRUE(m_window->m_filePicker->GetPath().empty()) << m_window->m_filePicker->GetPath();
    text->SetValue(wxString::FromUTF8(dir.File("fw.hex")));
    EXPECT_EQ(m_window->m_filePicker->GetPath(), wxString::FromUTF8(dir.File("fw.hex")));
    text->SetValue(wxString::FromUTF8(dir.File("fw.he")));
    EXPECT_EQ(m_window->m_filePicker->GetPath(), wxString::FromUTF8(dir.File("fw.hex"))) << "the path stays";
}

TEST_F(MainWindowTest, IsFittedCentredAndGrowsOnlyInTheSpacer) {
    const wxSize fitted = m_window->GetSize();
    EXPECT_EQ(m_window->GetMinSize(), fitted);
    EXPECT_NE(fitted, wxSize(400, 300)) << "the requested size does not survive the fitting";

    const wxRect screen = wxDisplay(m_window).GetGeometry();
    const wxPoint pos = m_window->GetPosition();
    EXPECT_NEAR(pos.x, screen.x + (screen.width - fitted.x) / 2, 2);
    EXPECT_NEAR(pos.y, screen.y + (screen.height - fitted.y) / 2, 2);

    const wxRect pickerBefore = m_window->m_filePicker->GetRect();
    const wxRect programBefore = Button(10002)->GetRect();
    m_window->SetSize(fitted.x + 200, fitted.y + 100);
    m_window->Layout();
    const int grownX = m_window->GetClientSize().x - m_window->GetSizer()->GetMinSize().x;

    EXPECT_EQ(m_window->m_filePicker->GetSize(), pickerBefore.GetSize());
    EXPECT_EQ(m_window->m_filePicker->GetPosition().y, pickerBefore.y) << "the file row stays at the top";
    EXPECT_EQ(Button(10002)->GetSize(), programBefore.GetSize());
    EXPECT_GT(Button(10002)->GetPosition().y, programBefore.y + 90) << "the buttons move down";
    EXPECT_NEAR(Button(10002)->GetPosition().x, programBefore.x + grownX / 2, 2) << "and stay centred";

    m_window->SetSize(fitted.x - 50, fitted.y - 50);
    EXPECT_GE(m_window->GetSize().x, fitted.x);
    EXPECT_GE(m_window->GetSize().y, fitted.y);
}

TEST_F(MainWindowTest, CloseButtonEndsTheModalLoopWithItsId) {
    const int result = ShowModalAndDo(m_window, m_recorder, [this]() { ClickButton(Button(10003)); });
    EXPECT_EQ(result, 10003);
    EXPECT_TRUE(m_recorder.Dialogs().empty());
}

TEST_F(MainWindowTest, CloseBoxEndsTheModalLoopAsCancel) {
    const int result = ShowModalAndDo(m_window, m_recorder, [this]() { m_window->Close(); });
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST(MainWindowClassTest, IsRegisteredAndDynamicallyCreatable) {
    wxObject* object = wxCreateDynamicObject("MainWindow");
    ASSERT_NE(object, nullptr);
    auto* window = wxDynamicCast(object, MainWindow);
    ASSERT_NE(window, nullptr);
    // Dynamic creation runs only the default constructor, which builds no controls; the pointer
    // must be null then, not uninitialized.
    EXPECT_EQ(window->m_filePicker, nullptr);
    EXPECT_TRUE(window->IsKindOf(wxCLASSINFO(wxDialog)));
    delete window;
}

}  // namespace
