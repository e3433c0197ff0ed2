/*
 * Parses settings text with wxFileConfig alone, giving a reading that another reader's result can
 * be compared with. ReadByToolkitAlone grows the accepted text line by line, asks ToolkitAsserts
 * about each candidate line, and comments out what fails before one final parse supplies the
 * values. The assertion handler and the log target are global to the program, so both are swapped
 * in around a parse and put back afterwards.
 */
#include "toolkit_settings_reading.h"

#include <wx/convauto.h>
#include <wx/fileconf.h>
#include <wx/mstream.h>

namespace {

// At file scope because a wxAssertHandler_t is a plain function pointer and cannot carry a
// context.
bool assertionFailed = false;

void NoteAssertion(const wxString&, int, const wxString&, const wxString&, const wxString&) {
    assertionFailed = true;
}

}  // namespace

bool ToolkitAsserts(const std::string& text) {
    HeldLog dropped;  // not wxLogNull: that skips the very calls that assert
    assertionFailed = false;
    const wxAssertHandler_t previous = wxSetAssertHandler(&NoteAssertion);
    {
        // The inner scope destroys the config while the handler and the log are still in place.
        wxMemoryInputStream stream(text.data(), text.size());
        wxFileConfig config(stream, wxConvAuto(wxFONTENCODING_ISO8859_1));
    }
    wxSetAssertHandler(previous);
    return assertionFailed;
}

ToolkitReading ReadByToolkitAlone(const std::string& bytes, const wxString& fileName) {
    ToolkitReading reading;
    const std::string name = fileName.utf8_string();
    ToolkitReports leftOut[2];
    const std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::string accepted = bytes.substr(0, start);
    std::size_t i = start;
    for (unsigned long line = 1; i < bytes.size(); ++line) {
        std::size_t next = bytes.find_first_of("\r\n", i);
        next = next == std::string::npos ? bytes.size() : next + 1;
        // CR LF ends one line, not two: in "a\r\nb" next goes from 2 to 3.
        if (next < bytes.size() && bytes[next - 1] == '\r' && bytes[next] == '\n') ++next;
        const std::string current = bytes.substr(i, next - i);
        const std::size_t first = current.find_first_not_of(" \t\v\f");
        const std::string where = "file '" + name + "', line " + std::to_string(line) + ": ";
        if (first != std::string::npos && current[first] == '=') {
            leftOut[0].emplace_back(wxLOG_Error, where + "key name expected.");
            // Commented out rather than dropped, so the toolkit's numbers for later lines still
            // match.
            accepted += ";" + current;
        } else if (ToolkitAsserts(accepted + current)) {
            leftOut[1].emplace_back(wxLOG_Error, where + "line not understood, ignored.");
            accepted += ";" + current;
        } else {
            accepted += current;
        }
        i = next;
    }
    reading.reports = leftOut[0];
    reading.reports.insert(reading.reports.end(), leftOut[1].begin(), leftOut[1].end());
    HeldLog log;
    {
        wxMemoryInputStream stream(accepted.data(), accepted.size());
        wxFileConfig config(stream, wxConvAuto(wxFONTENCODING_ISO8859_1));
        config.SetExpandEnvVars(false);
        config.Read("VUDownload/fileNameC", &reading.fileNameC, "cn_f_s_dt.DDD");
        config.Read("VUDownload/fileNameV", &reading.fileNameV, "cr_dt.DDD");
        config.Read("VUDownload/ActivitiesStart", &reading.activitiesStart, "");
        config.Read("VUDownload/ActivitiesEnd", &reading.activitiesEnd, "90");
    }
    for (auto& [level, text] : log.held) {
        // A config read from a stream has no file name to report.
        if (text.compare(0, 7, "file ''") == 0) text.replace(0, 7, "file '" + name + "'");
        reading.reports.emplace_back(level, text);
    }
    return reading;
}
