#pragma once
// The download settings the configuration tool keeps in config.ini, and the
// reading and writing of that file. The switch keys are written once, in
// SWITCH_KEYS below: loading, saving, building and reading back config.cfg,
// comparing it and plintar-cli's printing all loop over that table.
//
// A new switch key needs, besides its member in DownloadSwitches and its row
// in SWITCH_KEYS (key, member, default, bit of config.cfg's ContentFlags):
//   - .clang-tidy: the member's name in PublicMemberIgnoredRegexp (members
//     are named as their keys);
//   - the dialog, GeneralSettingsWindow (ui/general_settings_window.h says
//     where each member lives): its window id and check box (m_...Check),
//     the check box made and placed (its label the text the catalogues
//     translate), its EVT_CHECKBOX line of the event table, and its row in
//     SwitchCheck's table (showing the settings, "All", "Default" and Save
//     loop over SWITCH_KEYS through it);
//   - config_tool/lng/vkr.pot and every lng/*.po: the label and its
//     translation (scripts/plintar_catalogues.sh);
//   - the tests: the default file of tests/config_tool/settings_fixture.h,
//     the ContentFlags cases of the record's tests and the switch cases of
//     the settings' tests.
// The bits left free in ContentFlags follow from the table (UnusedFlags()).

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

// The download switches, each named as its key in config.ini. Every type
// that holds them derives from this one: the settings, the controls' values
// at save time, the inputs of a device record and a record read back.
struct DownloadSwitches {
    bool Overview = false;
    bool Technical = false;
    bool EventsAndFaults = false;
    bool DetailedSpeed = false;
    bool CardDownload = false;
    bool Activities = false;  // also decides whether the record holds an activity range
};

// One switch key: its name in config.ini (and in plintar-cli's lines and
// differences), the member that holds it, its value when missing or
// unreadable, and its bit in config.cfg's ContentFlags.
struct SwitchKey {
    const char* key;
    bool DownloadSwitches::*member;
    bool byDefault;
    std::uint8_t recordBit;
};

// Every switch key, in config.ini's order (which is also the order of
// plintar-cli's lines and of the differences it reports).
inline constexpr SwitchKey SWITCH_KEYS[] = {
    {"Overview", &DownloadSwitches::Overview, true, 0x20},
    {"Technical", &DownloadSwitches::Technical, true, 0x04},
    {"EventsAndFaults", &DownloadSwitches::EventsAndFaults, true, 0x08},
    {"DetailedSpeed", &DownloadSwitches::DetailedSpeed, true, 0x02},
    {"CardDownload", &DownloadSwitches::CardDownload, false, 0x01},
    {"Activities", &DownloadSwitches::Activities, true, 0x10},
};

// Each switch key has one bit of ContentFlags, of its own.
constexpr bool SwitchBitsApart() {
    unsigned used = 0;
    for (const SwitchKey& key : SWITCH_KEYS) {
        const unsigned bit = key.recordBit;
        if (bit == 0 || (bit & (bit - 1)) != 0 || (used & bit) != 0) return false;
        used |= bit;
    }
    return true;
}
static_assert(SwitchBitsApart(), "every switch key needs a bit of ContentFlags of its own");

// The bits of ContentFlags no switch key uses; they stay clear.
constexpr std::uint8_t UnusedFlags() {
    unsigned used = 0;
    for (const SwitchKey& key : SWITCH_KEYS) used |= key.recordBit;
    return static_cast<std::uint8_t>(~used & 0xFFu);
}

// The switches as ContentFlags holds them, and back.
std::uint8_t SwitchFlags(const DownloadSwitches& switches);
void TakeSwitchFlags(std::uint8_t flags, DownloadSwitches& switches);

// The settings, named by their keys in config.ini: the switches and six
// more. The initial values are those before anything is loaded; the
// defaults for missing keys are applied by LoadSettings.
struct DownloadSettings : DownloadSwitches {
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

// Rewrites the settings file from `settings` (group VUDownload, the keys in
// their fixed order, UTF-8 without byte-order mark, CR LF line ends). The
// previous file stays whole when the write fails. Failures are reported
// through the toolkit's error log; returns false then.
bool WriteSettingsFile(const DownloadSettings& settings, const wxString& path = SettingsFileWritePath());
