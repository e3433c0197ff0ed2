// The About box, and the texts of the window under a message catalogue.

#include "plintar_window_fixture.h"

#include <wx/aboutdlg.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/intl.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstdlib>

namespace {

bool Contains(const std::vector<wxString>& texts, const wxString& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The About box as the user gets it: the toolkit's generic dialog, run
// modally and closed again before the click's handling returns.
void ExpectAboutBox(PlintarWindowTest* /*unused*/, ModalRecorder& recorder, wxButton* about) {
    recorder.Clear();
    bool generic = false;
    recorder.SetInspector([&generic](wxDialog* dialog) {
        generic = dynamic_cast<wxGenericAboutDialog*>(dialog) != nullptr;
        return wxID_NONE;
    });
    recorder.QueueAnswer(wxID_OK);  // the user closes it
    ClickButton(about);
    recorder.SetInspector({});
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_TRUE(generic);
    const RecordedDialog& box = recorder.Dialogs()[0];
    const std::vector<wxString>& texts = box.texts;
    EXPECT_TRUE(Contains(texts, "Vaskor Config")) << "name";
    EXPECT_TRUE(Contains(texts, "Vaskor Zorbix/Quenta Configuration utility")) << "description";
    // The toolkit shows "(C)" as the copyright sign.
    EXPECT_TRUE(Contains(texts, wxString::FromUTF8("\xC2\xA9 2026 Vaskor"))) << "copyright";
    EXPECT_TRUE(Contains(texts, "Vaskor Engineering\n")) << "developer (one a line)";
    EXPECT_TRUE(Contains(texts,
                         "Vaskor Config is free software developed by Vaskor.\n\n\n \n"
                         " support@vaskor.example.\n"))
        << "licence";
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<wxGenericAboutDialog*>(window), nullptr) << "still open";
}

// Builds ./lng/<folder>/vkr.mo from msgid/msgstr pairs with msgfmt.
bool BuildCatalogue(const std::string& folder,
                    const std::vector<std::pair<const char*, const char*>>& entries) {
    MakeDirs("lng/" + folder);
    std::string po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    for (const auto& [id, text] : entries)
        po += std::string("msgid \"") + id + "\"\nmsgstr \"" + text + "\"\n\n";
    WriteTextFile("lng/" + folder + "/vkr.po", po);
    const std::string command = "msgfmt -o lng/" + folder + "/vkr.mo lng/" + folder + "/vkr.po";
    return std::system(command.c_str()) == 0;
}

}  // namespace

TEST_F(PlintarWindowTest, AboutShowsTheToolsTextsInTheGenericDialogAndChangesNothing) {
    WriteIni("CardDownload=1\nFileType=2\n");
    const std::string before = ReadTextFile(m_work.File("config.ini"));
    GeneralSettingsWindow& w = Open();
    w.m_cardNameText->SetValue("edited");

    ExpectAboutBox(this, m_recorder, Button(ID_ABOUT_BUTTON));
    ExpectAboutBox(this, m_recorder, Button(ID_ABOUT_BUTTON));  // as often as the user likes

    EXPECT_EQ(w.m_cardNameText->GetValue(), "edited");
    EXPECT_TRUE(w.m_cardCheck->GetValue());
    EXPECT_EQ(w.m_extensionChoice->GetSelection(), 2);
    EXPECT_EQ(ReadTextFile(m_work.File("config.ini")), before);
    EXPECT_FALSE(FileExists(m_driveFolder + "/config.cfg"));
}

// With the user's catalogue under ./lng/ the window speaks the user's
// language, while the About box keeps its English texts.
TEST_F(PlintarWindowTest, CatalogueTranslatesTheWindowButNotTheAboutBox) {
    // scripts/setup.sh generates the locale; in CI its absence is a failure.
    if (!wxLocale::IsAvailable(wxLANGUAGE_FRENCH)) {
        if (std::getenv("CI")) FAIL() << "fr_FR is not installed (scripts/setup.sh generates it)";
        GTEST_SKIP() << "fr_FR is not installed (scripts/setup.sh generates it)";
    }
    ASSERT_TRUE(
        BuildCatalogue("fr", {{"About", "A propos"},
                              {"Vaskor Configuration Utility", "Utilitaire de configuration Vaskor"},
                              {"File naming", "Noms de fichiers"},
                              {"Vaskor Config", "Config Vaskor"},
                              {"Vaskor Zorbix/Quenta Configuration utility", "Utilitaire Zorbix/Quenta"},
                              {"Vaskor Engineering", "Ingenierie Vaskor"}}))
        << "msgfmt failed";
    {
        wxLocale locale;
        ASSERT_TRUE(SetUpLanguage(locale, wxLANGUAGE_FRENCH));
        EXPECT_EQ(wxGetTranslation("About"), "A propos");

        GeneralSettingsWindow& w = Open();
        EXPECT_EQ(w.GetTitle(),
                  "Utilitaire de configuration Vaskor (" + wxString::FromUTF8(m_driveFolder) + ")");
        EXPECT_EQ(Button(ID_ABOUT_BUTTON)->GetLabel(), "A propos");
        EXPECT_EQ(Notebook()->GetPageText(1), "Noms de fichiers");
        EXPECT_EQ(Button(ID_DEFAULT_BUTTON)->GetLabel(), "Default");  // no entry: as written

        ExpectAboutBox(this, m_recorder, Button(ID_ABOUT_BUTTON));
        m_window->Destroy();
        m_window = nullptr;
        PumpEvents(10);
    }
    EXPECT_EQ(wxGetLocale(), nullptr);
}
