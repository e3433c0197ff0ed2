// Each page of the settings window as shown on the display: every control
// inside its page, at least as large as it needs to show itself whole, and
// none on top of another. With PLINTAR_SCREENSHOT_DIR set, each page is also
// saved as plintar-page<N>.png there (ImageMagick's import).

#include "plintar_window_fixture.h"

#include <wx/statline.h>
#include <wx/utils.h>

#include <cstdlib>

namespace {

// Controls that lie on others by design (group boxes frame their rows).
bool IsFrame(wxWindow* window) {
    return dynamic_cast<wxStaticBox*>(window) != nullptr;
}

void ExpectLaidOutWhole(wxWindow* container) {
    const wxRect area(container->GetClientSize());
    std::vector<wxWindow*> shown;
    for (wxWindow* child : container->GetChildren())
        if (child->IsShown() && !child->IsTopLevel()) shown.push_back(child);
    for (wxWindow* child : shown) {
        const wxRect rect = child->GetRect();
        const wxString what = child->GetName() + " '" + child->GetLabel() + "'";
        EXPECT_TRUE(area.Contains(rect)) << what << " lies outside its parent";
        if (!IsFrame(child) && !dynamic_cast<wxStaticLine*>(child)) {
            EXPECT_GE(rect.width, child->GetBestSize().x) << what << " is cut short";
            EXPECT_GE(rect.height, child->GetBestSize().y) << what << " is cut short";
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (IsFrame(shown[i]) || IsFrame(shown[j])) continue;
            EXPECT_FALSE(shown[i]->GetRect().Intersects(shown[j]->GetRect()))
                << shown[i]->GetName() << " '" << shown[i]->GetLabel() << "' overlaps " << shown[j]->GetName()
                << " '" << shown[j]->GetLabel() << "'";
        }
}

void SaveScreenshot(wxWindow* window, int page) {
    const char* dir = std::getenv("PLINTAR_SCREENSHOT_DIR");
    if (!dir) return;
    const wxRect rect = window->GetScreenRect();
    const wxString command = wxString::Format("import -window root -crop %dx%d+%d+%d %s/plintar-page%d.png",
                                              rect.width, rect.height, rect.x, rect.y, dir, page);
    EXPECT_EQ(wxExecute(command, wxEXEC_SYNC), 0) << command;
}

}  // namespace

TEST_F(PlintarWindowTest, EachPageShowsEveryControlWholeAndApart) {
    // Both ranges' inputs filled, so that the pickers show dates.
    WriteIni("ActivitiesFormLast=1\nActivitiesStart=2010-06-01\nActivitiesEnd=2010-06-30\n");
    GeneralSettingsWindow& w = Open();
    ShowModalAndDo(&w, m_recorder, [&] {
        PumpEvents(300);
        ExpectLaidOutWhole(&w);
        for (int page = 0; page < 2; ++page) {
            SCOPED_TRACE(page);
            Notebook()->SetSelection(static_cast<std::size_t>(page));
            PumpEvents(300);
            ExpectLaidOutWhole(Notebook()->GetPage(static_cast<std::size_t>(page)));
            SaveScreenshot(&w, page + 1);
        }
        w.EndModal(wxID_CANCEL);
    });
}
