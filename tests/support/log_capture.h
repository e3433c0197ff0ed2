#pragma once
// Captures what the program hands to the toolkit's log (wxLogError,
// wxLogStatus, the toolkit's own file errors), so tests can assert it.
// Installed as the active log target for its lifetime.

#include <wx/log.h>

#include <vector>

struct LoggedMessage {
    wxLogLevel level;
    wxString text;
};

class LogCapture : public wxLog {
public:
    LogCapture();
    ~LogCapture() override;

    // All messages so far, after flushing anything the toolkit still queues.
    const std::vector<LoggedMessage>& Messages();
    std::vector<wxString> Errors();  // level wxLOG_Error only
    bool HasError(const wxString& text);
    void Clear() { m_messages.clear(); }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    std::vector<LoggedMessage> m_messages;
    wxLog* m_previous = nullptr;
};
