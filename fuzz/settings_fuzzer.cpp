// The settings file: any bytes in, twelve values out; the values written to
// a file and read again must come back the same.

#include "fuzz_support.h"
#include "logic/download_settings.h"

#include <wx/intl.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool Same(const DownloadSettings& a, const DownloadSettings& b) {
    return a.Overview == b.Overview && a.Technical == b.Technical && a.EventsAndFaults == b.EventsAndFaults &&
           a.DetailedSpeed == b.DetailedSpeed && a.CardDownload == b.CardDownload &&
           a.Activities == b.Activities && a.ActivitiesFormLast == b.ActivitiesFormLast &&
           a.ActivitiesStart == b.ActivitiesStart && a.ActivitiesEnd == b.ActivitiesEnd &&
           a.FileType == b.FileType && a.fileNameC == b.fileNameC && a.fileNameV == b.fileNameV;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartToolkitForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const wxString input =
        WriteScratchFile("config.ini", std::string(reinterpret_cast<const char*>(data), size));
    DownloadSettings first;
    LoadSettings(first, wxLANGUAGE_ENGLISH_US, input);

    const wxString copy = WriteScratchFile("copy.ini", std::string());
    if (!WriteSettingsFile(first, copy)) FuzzFailure("the settings could not be written");
    DownloadSettings second;
    LoadSettings(second, wxLANGUAGE_ENGLISH_US, copy);
    if (!Same(first, second)) FuzzFailure("the settings read back differ from those written");
    return 0;
}
