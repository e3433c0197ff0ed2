#pragma once
// A settings window of the test's own for the Save button's tests: a fresh
// working folder, two device drives that are folders in it, a fixed clock per
// drive, and the dialog run modally while the test clicks.

#include "ui/general_settings_window.h"
#include "ui/plintar_state.h"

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
inline const wxString kConfirmText =
    "Zorbix updated succesfully!\nPlease remove then reinsert the Zorbix!\nPress OK when done.";
inline const wxString kConfirmCaption = "Vaskor Config TOOL";
constexpr long kConfirmStyle = wxOK | wxICON_EXCLAMATION;
// What a refusal looks like: wxMessageBox with OK adds the information icon.
constexpr long kRefusalStyle = wxOK | wxCENTRE | wxICON_INFORMATION;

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

class SaveFixture : public testing::Test {
protected:
    SaveFixture() : chdir_(work_.path()) {
        driveE_ = work_.file("driveE");
        driveG_ = work_.file("driveG");
        MakeDirs(driveE_);
        MakeDirs(driveG_);
        state_.settingsReadName = "config.ini";
        state_.settingsWritePath = wxString::FromUTF8(work_.file("config.ini"));
        state_.findDeviceDrives = [this] {
            return DeviceDriveList{
                {wxString::FromUTF8(driveE_), wxString::FromUTF8(driveE_), DeviceNumberOf(driveE_)},
                {wxString::FromUTF8(driveG_), wxString::FromUTF8(driveG_), DeviceNumberOf(driveG_)},
            };
        };
        state_.exitProcess = [](int status) { ADD_FAILURE() << "the process would end with " << status; };
        state_.readClock = [this] {
            const std::size_t i = clockReads_++;
            if (i >= clocks_.size()) {
                ADD_FAILURE() << "more clock readings than the test gave";
                return clocks_.empty() ? LocalClock{2000, 1, 1, 0, 0, 0} : clocks_.back();
            }
            return clocks_[i];
        };
    }

    ~SaveFixture() override {
        if (window_) window_->Destroy();
        PumpEvents(10);
    }

    void WriteIni(const std::string& lines) {
        WriteTextFile(work_.file("config.ini"), "[VUDownload]\n" + lines);
    }

    // Builds the window as start-up does: settings loaded, devices found.
    GeneralSettingsWindow& Open() {
        window_ =
            new GeneralSettingsWindow(nullptr, ID_GENERALSETTINGSWINDOW, "Vaskor Configuration Utility",
                                      wxDefaultPosition, wxSize(350, 350), wxDEFAULT_DIALOG_STYLE, state_);
        return *window_;
    }

    wxButton* SaveButton() { return wxDynamicCast(window_->FindWindow(wxID_OK), wxButton); }

    // Runs the dialog modally: `prepare` acts on the controls, then Save is
    // clicked. A dialog still open after the click is cancelled by the test
    // (stillOpen_ tells), so the result is wxID_OK only when Save closed it.
    int ClickSave(std::function<void(GeneralSettingsWindow&)> prepare = {}) {
        stillOpen_ = false;
        return ShowModalAndDo(window_, recorder_, [this, prepare] {
            if (prepare) prepare(*window_);
            ClickButton(SaveButton());
            if (window_->IsModal()) {
                stillOpen_ = true;
                window_->EndModal(wxID_CANCEL);
            }
        });
    }

    // The boxes a save shows, answered as the user answers them: the
    // confirmation of each device written (OK), or one refusal (OK).
    void ExpectConfirmations(int devices = 2) {
        for (int i = 0; i < devices; ++i) recorder_.QueueAnswer(wxID_OK);
    }
    void ExpectRefusal() { recorder_.QueueAnswer(wxID_OK); }
    // The message boxes shown since the last clear() are `count` confirmations.
    void ExpectConfirmationBoxes(std::size_t count) {
        const auto boxes = recorder_.messageBoxes();
        ASSERT_EQ(boxes.size(), count);
        for (const auto& box : boxes) {
            EXPECT_EQ(box.message, kConfirmText);
            EXPECT_EQ(box.caption, kConfirmCaption);
            EXPECT_EQ(box.style, kConfirmStyle);
        }
    }

    std::string IniText() { return ReadTextFile(work_.file("config.ini")); }
    std::vector<std::uint8_t> RecordOn(const std::string& drive) {
        return ReadBinaryFile(drive + "/config.cfg");
    }
    bool RecordExists(const std::string& drive) { return FileExists(drive + "/config.cfg"); }

    TempDir work_;
    ScopedChdir chdir_;
    std::string driveE_, driveG_;
    PlintarState state_;
    std::vector<LocalClock> clocks_{{2010, 6, 23, 12, 41, 50}, {2010, 6, 23, 12, 42, 7}};
    std::size_t clockReads_ = 0;
    ModalRecorder recorder_;
    GeneralSettingsWindow* window_ = nullptr;
    bool stillOpen_ = false;
};
