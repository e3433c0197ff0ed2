#pragma once
// The download settings the configuration tool keeps in config.ini, and the
// reading and writing of that file.

#include <wx/string.h>

#include <cstdint>

// Which activity days the device downloads (setting ActivitiesFormLast).
enum ActivityMode : std::int32_t {
    FromLastDownload = 0,
    DownloadPeriod = 1,
    NumberOfDays = 2,
    AllActivities = 3,
};

// Longest naming template the device's 16-byte fields hold.
constexpr int NAME_TEMPLATE_MAX = 16;

// The twelve settings, named by their keys in config.ini. The initial values
// are those before anything is loaded; the defaults for missing keys are
// applied by LoadSettings.
struct DownloadSettings {
    bool Overview = false;
    bool Technical = false;
    bool EventsAndFaults = false;
    bool DetailedSpeed = false;
    bool CardDownload = false;
    bool Activities = false;
    std::int32_t ActivitiesFormLast = 0;  // an ActivityMode, possibly out of range when hand-edited
    wxString ActivitiesStart;
    wxString ActivitiesEnd;
    std::uint8_t FileType = 0;  // 0 DDD, 1 ESM, 2 A1B, 3 DTC, 4 DTG
    wxString fileNameC;         // card file naming template
    wxString fileNameV;         // vehicle file naming template
};

// The settings file in the working directory: "config.ini" for reading,
// "<cwd>/config.ini" for writing (both name the same file).
wxString SettingsFileReadName();
wxString SettingsFileWritePath();

// Reads the settings file into `settings`. A missing file is created empty;
// missing or unreadable values take their defaults, the naming templates
// those of `systemLanguage` (a wxLanguage value). A file that cannot be
// created or read is reported through the toolkit's error log and all
// defaults apply. Values are read back exactly as written (no expansion of
// environment variables).
void LoadSettings(DownloadSettings& settings, int systemLanguage,
                  const wxString& path = SettingsFileReadName());

// As LoadSettings, but a missing file is not created: all defaults apply.
// False when the file is there but cannot be read (no rights, a folder, a
// pipe, a link to nothing): reported, and all defaults apply.
bool ReadSettingsFile(DownloadSettings& settings, int systemLanguage, const wxString& path);

// Rewrites the settings file from `settings` (group VUDownload, twelve keys in
// their fixed order, UTF-8 without byte-order mark, CR LF line ends). The
// previous file stays whole when the write fails. Failures are reported
// through the toolkit's error log; returns false then.
bool WriteSettingsFile(const DownloadSettings& settings, const wxString& path = SettingsFileWritePath());
