#pragma once
// How a connector tells its user what went wrong. The window program shows
// each message in a box (caption "Message"); the command line prints it.

#include <wx/string.h>

class ConnectorMessages {
public:
    virtual ~ConnectorMessages() = default;
    // A failure the user must know of: the library, the device, its pipes.
    virtual void ShowConnectorMessage(const wxString& text) = 0;
    // A transfer error that is not the device going away ("Error Code 110"):
    // a diagnostic line, not shown to the user as a message.
    virtual void TraceTransferError(const wxString& line) = 0;
};
