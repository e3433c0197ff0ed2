#pragma once
// The values the configuration tool keeps for its whole run. One object per
// process (ProcessState()); tests make their own and hand it to the window.

#include "logic/device_config_record.h"
#include "logic/device_drives.h"
#include "logic/download_settings.h"
#include "platform/drive_scan.h"

#include <wx/language.h>

#include <functional>

struct PlintarState {
    DownloadSettings settings;
    DeviceDriveList deviceDrives;             // found at start-up, written to by the save
    int systemLanguage = wxLANGUAGE_UNKNOWN;  // wxLanguage detected at start-up; unknown until then
    wxString settingsReadName;                // config.ini, as read
    wxString settingsWritePath;               // <cwd>/config.ini, as written

    // Finds the connected device drives and what the scan saw of every disk
    // (the real drive scan by default).
    std::function<DriveScan()> scanDrives;
    // Ends the process at once with the given status (exit() by default).
    std::function<void(int)> exitProcess;
    // Reads the PC's local date and time for a device record (ReadLocalClock
    // when empty).
    std::function<LocalClock()> readClock;

    PlintarState();
};

PlintarState& ProcessState();
