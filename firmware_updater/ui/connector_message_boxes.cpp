/*
 * Shows connector messages in modal boxes and prints transfer diagnostics to standard output.
 */
#include "connector_message_boxes.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <cstdio>

void ConnectorMessageBoxes::ShowConnectorMessage(const wxString& text) {
    wxMessageBox(text, _("Message"), wxOK | wxCENTRE);
}

void ConnectorMessageBoxes::TraceTransferError(const wxString& line) {
    std::printf("%s\n", static_cast<const char*>(line.utf8_str()));
    // Makes the line appear at once even when output is buffered.
    std::fflush(stdout);
}
