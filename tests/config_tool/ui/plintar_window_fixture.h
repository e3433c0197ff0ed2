#pragma once
// The settings window as start-up builds it, in a working folder of the
// test's own, with a drive scan and a process exit the test controls.

#include "ui/general_settings_window.h"
#include "ui/plintar_startup.h"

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
#include <functional>
#include <string>
#include <vector>

class PlintarWindowTest : public testing::Test {
protected:
    PlintarWindowTest() : m_chdir(m_work.Path()) {
        m_driveFolder = m_work.File("zorbix");
        MakeDirs(m_driveFolder);
        m_drives = {{wxString::FromUTF8(m_driveFolder), wxString::FromUTF8(m_driveFolder),
                     DeviceNumberOf(m_driveFolder)}};
        m_state.system = &m_system;
    }

    ~PlintarWindowTest() override {
        if (m_window) m_window->Destroy();
        PumpEvents(10);
    }

    // config.ini with the group line and `lines` (one key=value a line).
    void WriteIni(const std::string& lines) {
        WriteTextFile(m_work.File("config.ini"), "[VUDownload]\n" + lines);
    }

    // Builds the window exactly as start-up does.
    GeneralSettingsWindow& Open() {
        m_window = CreateSettingsWindow(m_state);
        return *m_window;
    }

    wxButton* Button(wxWindowID id) { return wxDynamicCast(m_window->FindWindow(id), wxButton); }
    wxNotebook* Notebook() { return wxDynamicCast(m_window->FindWindow(ID_NOTEBOOK), wxNotebook); }

    // The drive scan and the process exit as the test sets them; the PC's
    // own clock.
    class TestSystem : public PlintarSystem {
    public:
        explicit TestSystem(PlintarWindowTest& test) : m_test(test) {}
        DriveScan ScanDrives() override {
            ++m_test.m_scans;
            if (m_test.m_scanResults.empty()) return DriveScan{m_test.m_drives, m_test.m_candidates};
            DeviceDriveList result = m_test.m_scanResults.front();
            m_test.m_scanResults.pop_front();
            return DriveScan{result, m_test.m_candidates};
        }
        void ExitProcess(int status) override {
            m_test.m_exits.push_back(status);
            if (m_test.m_atExit) m_test.m_atExit();
        }
        LocalClock ReadClock() override { return RealPlintarSystem().ReadClock(); }

    private:
        PlintarWindowTest& m_test;
    };

    TempDir m_work;
    ScopedChdir m_chdir;
    std::string m_driveFolder;
    DeviceDriveList m_drives;
    std::deque<DeviceDriveList> m_scanResults;  // what the next scans find; then m_drives
    DriveCandidateList m_candidates;            // what every scan saw besides the drives
    int m_scans = 0;
    std::vector<int> m_exits;
    std::function<void()> m_atExit;  // run when the process would end, after the status is kept
    TestSystem m_system{*this};
    PlintarState m_state;
    ModalRecorder m_recorder;
    GeneralSettingsWindow* m_window = nullptr;
};
