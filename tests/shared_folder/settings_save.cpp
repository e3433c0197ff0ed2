// plintar's load and Save of config.ini without the window, as one user of a
// shared PC runs them in the working folder: the settings are read (a
// missing file created), then saved. What the toolkit's error log receives
// (the window's error box) goes to standard output, one line each; the exit
// status is 0 when the save succeeded.

#include "logic/download_settings.h"

#include <wx/init.h>
#include <wx/language.h>
#include <wx/log.h>

#include <cstdio>

namespace {

class PrintedLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
        if (level <= wxLOG_Warning) std::printf("%s\n", static_cast<const char*>(message.utf8_str()));
    }
};

}  // namespace

int main() {
    wxInitializer toolkit;
    if (!toolkit.IsOk()) return 2;
    PrintedLog log;
    wxLog::SetActiveTarget(&log);
    DownloadSettings settings;
    LoadSettings(settings, wxLANGUAGE_ENGLISH_US);
    const bool saved = WriteSettingsFile(settings, SettingsFileWritePath());
    wxLog::SetActiveTarget(nullptr);
    return saved ? 0 : 1;
}
