/*
 * Gives the fuzz targets their common start-up, scratch files and way to fail. A toolkit assertion
 * and a target's own failed check end alike, with a message on standard error and an abort, which
 * libFuzzer counts as a crash.
 */
#include "fuzz_support.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

void CrashOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg) {
    std::fprintf(stderr, "toolkit assertion at %s:%d in %s: %s %s\n", file.utf8_str().data(), line,
                 func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
    std::abort();
}

// Takes every message and drops it; formatting still runs, so a bad format
// argument would still show.
class DiscardingLog : public wxLog {
protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString&) override {}
};

}  // namespace

void StartToolkitForFuzzing() {
    static bool started = false;
    if (started) return;
    started = true;
    // Installed before the toolkit starts, so an assertion during start-up aborts too.
    wxSetAssertHandler(CrashOnAssert);
    if (!wxInitialize()) {
        std::fprintf(stderr, "cannot start the toolkit\n");
        std::abort();
    }
    // SetActiveTarget hands back the previous target, which the caller then owns; deleting null
    // would do nothing.
    delete wxLog::SetActiveTarget(new DiscardingLog);
}

wxString WriteScratchFile(const std::string& name, const std::string& bytes) {
    // The process id keeps parallel runs apart: "copy.ini" in process 42 becomes
    // "fuzz-42-copy.ini".
    const std::string path =
        wxFileName::GetTempDir().ToStdString() + "/fuzz-" + std::to_string(getpid()) + "-" + name;
    // The unnamed stream is closed at the end of this statement, so the bytes are flushed before
    // the path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    return wxString::FromUTF8(path.c_str());
}

void FuzzFailure(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
