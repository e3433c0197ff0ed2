#pragma once
// The settings window as start-up builds it, in a working folder of the
// test's own, with a drive scan and a process exit the test controls.

#include "ui/general_settings_window.h"
#include "ui/plintar_startup.h"
#include "ui/plintar_state.h"

#include "device_number.h"

#include "log_capture.h"
#include "modal_recorder.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <deque>
#include <string>
#include <vector>

class PlintarWindowTest : public testing::Test {
protected:
    PlintarWindowTest() : chdir_(work_.path()) {
        driveFolder_ = work_.file("zorbix");
        MakeDirs(driveFolder_);
        drives_ = {{wxString::FromUTF8(driveFolder_), wxString::FromUTF8(driveFolder_),
                    DeviceNumberOf(driveFolder_)}};
        state_.findDeviceDrives = [this] {
            ++scans_;
            if (scanResults_.empty()) return drives_;
            DeviceDriveList result = scanResults_.front();
            scanResults_.pop_front();
            return result;
        };
        state_.exitProcess = [this](int status) { exits_.push_back(status); };
    }

    ~PlintarWindowTest() override {
        if (window_) window_->Destroy();
        PumpEvents(10);
    }

    // config.ini with the group line and `lines` (one key=value a line).
    void WriteIni(const std::string& lines) {
        WriteTextFile(work_.file("config.ini"), "[VUDownload]\n" + lines);
    }

    // Builds the window exactly as start-up does.
    GeneralSettingsWindow& Open() {
        window_ = CreateSettingsWindow(state_);
        return *window_;
    }

    wxButton* Button(wxWindowID id) { return wxDynamicCast(window_->FindWindow(id), wxButton); }
    wxNotebook* Notebook() { return wxDynamicCast(window_->FindWindow(ID_NOTEBOOK), wxNotebook); }

    TempDir work_;
    ScopedChdir chdir_;
    std::string driveFolder_;
    DeviceDriveList drives_;
    std::deque<DeviceDriveList> scanResults_;  // what the next scans find; then drives_
    int scans_ = 0;
    std::vector<int> exits_;
    PlintarState state_;
    ModalRecorder recorder_;
    GeneralSettingsWindow* window_ = nullptr;
};
