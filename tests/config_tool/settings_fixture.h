#pragma once
// config.ini as plintar writes it with every default (the templates those of
// a system language outside the presets): the fixture of the settings tests
// and of the settings reading's benchmark.

#include <string>

inline constexpr char DEFAULT_SETTINGS_FILE[] =
    "[VUDownload]\r\n"
    "Overview=1\r\n"
    "Technical=1\r\n"
    "EventsAndFaults=1\r\n"
    "DetailedSpeed=1\r\n"
    "CardDownload=0\r\n"
    "Activities=1\r\n"
    "ActivitiesFormLast=2\r\n"
    "ActivitiesStart=\r\n"
    "ActivitiesEnd=90\r\n"
    "FileType=0\r\n"
    "fileNameC=cn_f_s_dt.DDD\r\n"
    "fileNameV=cr_dt.DDD\r\n";

// The default file with the value of `key` replaced by `value` (the key
// must be one of the file's).
inline std::string SettingsFileWith(const std::string& key, const std::string& value) {
    std::string text = DEFAULT_SETTINGS_FILE;
    const std::string line = "\r\n" + key + "=";
    const std::size_t at = text.find(line) + line.size();
    text.replace(at, text.find("\r\n", at) - at, value);
    return text;
}
