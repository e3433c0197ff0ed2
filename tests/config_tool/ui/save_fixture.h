#pragma once
// A settings window of the test's own for the Save button's tests: a fresh
// working folder, two device drives that are folders in it, a fixed clock per
// drive, and the dialog run modally while the test clicks.

#include "ui/general_settings_window.h"
#include "ui/plintar_startup.h"

#include "device_number.h"

#include "log_capture.h"
#include "modal_recorder.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/msgdlg.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The confirmation the user gets for every device written.
inline const wxString CONFIRM_TEXT =
    "Zorbix updated succesfully!\nPlease remove then reinsert the Zorbix!\nPress OK when done.";
inline const wxString CONFIRM_CAPTION = "Vaskor Config TOOL";
constexpr long CONFIRM_STYLE = wxOK | wxICON_EXCLAMATION;
// What a refusal looks like: wxMessageBox with OK adds the information icon.
constexpr long REFUSAL_STYLE = wxOK | wxCENTRE | wxICON_INFORMATION;

// The record the device should get: `head` gives bytes 0-16 (flags, period,
// clock tag and clock), the rest as the record's layout puts it.
inline std::vector<std::uint8_t> ExpectedRecord(const std::vector<std::uint8_t>& head, std::uint8_t fileType,
                                                const std::vector<std::uint8_t>& card,
                                                const std::vector<std::uint8_t>& vehicle) {
    std::vector<std::uint8_t> r(80, 0);
    std::copy(head.begin(), head.end(), r.begin());
    r[41] = fileType;
    std::fill(r.begin() + 48, r.end(), 0x20);
    std::copy(card.begin(), card.end(), r.begin() + 48);
    std::copy(vehicle.begin(), vehicle.end(), r.begin() + 64);
    return r;
}

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Bytes 0-16 of a record of the default switches and range: the flags, no
// period, the clock tag and the fixture's first clock reading (2010-06-23
// 12:41:50, drive E's) or its second, 17 seconds later (drive G's).
inline const std::vector<std::uint8_t> DEFAULT_HEAD_E = {0x3E, 0,    0,    0,    0,    0,    0,    0,   0x5A,
                                                         0x54, 0x44, 0x32, 0x29, 0x0C, 0x17, 0x06, 0x0A};
inline const std::vector<std::uint8_t> DEFAULT_HEAD_G = {0x3E, 0,    0,    0,    0,    0,    0,    0,   0x5A,
                                                         0x54, 0x44, 0x07, 0x2A, 0x0C, 0x17, 0x06, 0x0A};
// The records of the default settings on drives E and G.
inline const std::vector<std::uint8_t> DEFAULT_RECORD_E =
    ExpectedRecord(DEFAULT_HEAD_E, 0, Bytes("cn_f_s_dt.DDD"), Bytes("cr_dt.DDD"));
inline const std::vector<std::uint8_t> DEFAULT_RECORD_G =
    ExpectedRecord(DEFAULT_HEAD_G, 0, Bytes("cn_f_s_dt.DDD"), Bytes("cr_dt.DDD"));

class SaveFixture : public testing::Test {
protected:
    SaveFixture() : m_chdir(m_work.Path()) {
        m_driveE = m_work.File("driveE");
        m_driveG = m_work.File("driveG");
        MakeDirs(m_driveE);
        MakeDirs(m_driveG);
        m_state.settingsReadName = "config.ini";
        m_state.settingsWritePath = wxString::FromUTF8(m_work.File("config.ini"));
        m_state.system = &m_system;
    }

    ~SaveFixture() override {
        if (m_window) m_window->Destroy();
        PumpEvents(10);
    }

    void WriteIni(const std::string& lines) {
        WriteTextFile(m_work.File("config.ini"), "[VUDownload]\n" + lines);
    }

    // Builds the window as start-up does: settings loaded, devices found.
    GeneralSettingsWindow& Open() {
        m_window =
            new GeneralSettingsWindow(nullptr, ID_GENERALSETTINGSWINDOW, "Vaskor Configuration Utility",
                                      wxDefaultPosition, wxSize(350, 350), wxDEFAULT_DIALOG_STYLE, m_state);
        return *m_window;
    }

    wxButton* SaveButton() { return wxDynamicCast(m_window->FindWindow(wxID_OK), wxButton); }

    // Runs the dialog modally: `prepare` acts on the controls, then Save is
    // clicked. A dialog still open after the click is cancelled by the test
    // (m_stillOpen tells), so the result is wxID_OK only when Save closed it.
    int ClickSave(std::function<void(GeneralSettingsWindow&)> prepare = {}) {
        m_stillOpen = false;
        return ShowModalAndDo(m_window, m_recorder, [this, prepare] {
            if (prepare) prepare(*m_window);
            ClickButton(SaveButton());
            if (m_window->IsModal()) {
                m_stillOpen = true;
                m_window->EndModal(wxID_CANCEL);
            }
        });
    }

    // The boxes a save shows, answered as the user answers them: the
    // confirmation of each device written (OK), or one refusal (OK).
    void ExpectConfirmations(int devices = 2) {
        for (int i = 0; i < devices; ++i) m_recorder.QueueAnswer(wxID_OK);
    }
    void ExpectRefusal() { m_recorder.QueueAnswer(wxID_OK); }
    // The message boxes shown since the last clear() are `count` confirmations.
    void ExpectConfirmationBoxes(std::size_t count) {
        const auto boxes = m_recorder.MessageBoxes();
        ASSERT_EQ(boxes.size(), count);
        for (const auto& box : boxes) {
            EXPECT_EQ(box.message, CONFIRM_TEXT);
            EXPECT_EQ(box.caption, CONFIRM_CAPTION);
            EXPECT_EQ(box.style, CONFIRM_STYLE);
        }
    }

    std::string IniText() { return ReadTextFile(m_work.File("config.ini")); }
    std::vector<std::uint8_t> RecordOn(const std::string& drive) {
        return ReadBinaryFile(drive + "/config.cfg");
    }
    bool RecordExists(const std::string& drive) { return FileExists(drive + "/config.cfg"); }

    // Drives E and G found, a clock reading of the test's for each record,
    // and no end of the process.
    class TestSystem : public PlintarSystem {
    public:
        explicit TestSystem(SaveFixture& test) : m_test(test) {}
        DriveScan ScanDrives() override {
            const std::string& e = m_test.m_driveE;
            const std::string& g = m_test.m_driveG;
            return DriveScan{DeviceDriveList{
                                 {wxString::FromUTF8(e), wxString::FromUTF8(e), DeviceNumberOf(e)},
                                 {wxString::FromUTF8(g), wxString::FromUTF8(g), DeviceNumberOf(g)},
                             },
                             {}};
        }
        void ExitProcess(int status) override { ADD_FAILURE() << "the process would end with " << status; }
        LocalClock ReadClock() override {
            const std::vector<LocalClock>& clocks = m_test.m_clocks;
            const std::size_t i = m_test.m_clockReads++;
            if (i >= clocks.size()) {
                ADD_FAILURE() << "more clock readings than the test gave";
                return clocks.empty() ? LocalClock{2000, 1, 1, 0, 0, 0} : clocks.back();
            }
            return clocks[i];
        }

    private:
        SaveFixture& m_test;
    };

    TempDir m_work;
    ScopedChdir m_chdir;
    std::string m_driveE, m_driveG;
    TestSystem m_system{*this};
    PlintarState m_state;
    std::vector<LocalClock> m_clocks{{2010, 6, 23, 12, 41, 50}, {2010, 6, 23, 12, 42, 7}};
    std::size_t m_clockReads = 0;
    ModalRecorder m_recorder;
    GeneralSettingsWindow* m_window = nullptr;
    bool m_stillOpen = false;
};
