#pragma once
// What the toolkit's own parse of a settings file gives, with nothing of
// plintar's one-pass reading in between: what the settings tests and the
// settings fuzzer hold that reading to.

#include <wx/log.h>
#include <wx/string.h>

#include <string>
#include <utility>
#include <vector>

// Reports as logged: level and text (UTF-8).
using ToolkitReports = std::vector<std::pair<wxLogLevel, std::string>>;

// Holds what is logged while it lives.
class HeldLog : public wxLog {
public:
    HeldLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~HeldLog() override { wxLog::SetActiveTarget(m_previous); }
    ToolkitReports held;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
        held.emplace_back(level, msg.utf8_string());
    }

private:
    wxLog* m_previous;
};

struct ToolkitReading {
    wxString fileNameC, fileNameV, activitiesStart, activitiesEnd;
    ToolkitReports reports;
};

// The toolkit's own verdict on a text: whether parsing it fails an
// assertion. What it logs meanwhile is dropped.
bool ToolkitAsserts(const std::string& text);

// Each line of `bytes` (ended by LF, CR LF or CR) added to those taken so
// far, a nameless key or a line the toolkit then fails an assertion on made
// a comment; then the toolkit's reading of what is left (no variable
// expanded), its reports named after `fileName` and following those of the
// lines left out (the nameless keys first).
ToolkitReading ReadByToolkitAlone(const std::string& bytes, const wxString& fileName);
