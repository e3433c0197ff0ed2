/*
 * Stores the log records delivered while the object is the active target, and reinstates the
 * previous target on destruction. Reading goes through messages(), which flushes first, so
 * errors() and HasError() also see records still queued.
 */
#include "log_capture.h"

LogCapture::LogCapture() {
    previous_ = wxLog::SetActiveTarget(this);
    wxLog::EnableLogging(true);
}

LogCapture::~LogCapture() {
    wxLog::SetActiveTarget(previous_);
}

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) {
    messages_.push_back({level, msg});
}

const std::vector<LoggedMessage>& LogCapture::messages() {
    wxLog::FlushActive();
    return messages_;
}

std::vector<wxString> LogCapture::errors() {
    std::vector<wxString> out;
    for (const auto& m : messages())
        if (m.level == wxLOG_Error) out.push_back(m.text);
    return out;
}

bool LogCapture::HasError(const wxString& text) {
    for (const auto& e : errors())
        if (e == text) return true;
    return false;
}
