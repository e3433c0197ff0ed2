/*
 * Takes over as the toolkit's active log target while the object lives, keeps each record it is
 * handed, and gives the earlier target its place back at the end.
 */
#include "log_capture.h"

LogCapture::LogCapture() {
    m_previous = wxLog::SetActiveTarget(this);
    wxLog::EnableLogging(true);
}

LogCapture::~LogCapture() {
    wxLog::SetActiveTarget(m_previous);
}

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) {
    m_messages.push_back({level, msg});
}

const std::vector<LoggedMessage>& LogCapture::Messages() {
    wxLog::FlushActive();
    return m_messages;
}

std::vector<wxString> LogCapture::Errors() {
    std::vector<wxString> out;
    // Goes through Messages(), so records still queued are flushed before the filter runs.
    for (const auto& m : Messages())
        if (m.level == wxLOG_Error) out.push_back(m.text);
    return out;
}

bool LogCapture::HasError(const wxString& text) {
    for (const auto& e : Errors())
        if (e == text) return true;
    return false;
}
