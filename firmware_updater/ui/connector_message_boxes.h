#pragma once
// The window program's way of telling the connector's messages: a box with
// the caption "Message", an information icon and OK, without a parent
// window; transfer diagnostics go to standard output.

#include "logic/ports/connector_messages.h"

class ConnectorMessageBoxes : public ConnectorMessages {
public:
    void ShowConnectorMessage(const wxString& text) override;
    void TraceTransferError(const wxString& line) override;
};
