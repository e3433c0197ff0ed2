#pragma once
// What the update needs from its surroundings: connections to the device, the
// progress window and everything it says to the user. The dialogs provide the
// real ones, the command line its own; tests stand in theirs, so that the
// sequence runs without a display.

#include "mpusb_link.h"

#include <wx/string.h>

#include <memory>

enum class UpdateGauge { Erase, Program, Verify };

// The passes over program memory, in the order an update runs them. The
// gauges alone do not tell them apart: the write pass drives the Erase gauge.
enum class UpdatePass { Erase, Write, Read, Compare };

// The progress window of one update; it closes when this object is destroyed.
class UpdateProgress {
public:
    virtual ~UpdateProgress() = default;
    // Called before each pass; the window has nothing to show for it.
    virtual void BeginPass(UpdatePass) {}
    virtual void SetGauge(UpdateGauge gauge, int value) = 0;
    // Marks for repainting what SetGauge changed (the gauge last set); the
    // rest of the window is repainted by the toolkit when it is uncovered.
    virtual void RefreshWindow() = 0;
    // Lets the screen catch up: pending events are handled while the user
    // cannot reach the other windows.
    virtual void Yield() = 0;
};

// Everything the update says to the user, the connector's messages too: the
// window program shows boxes, the command line prints lines.
class UpdateMessages {
public:
    virtual ~UpdateMessages() = default;
    // Information box (OK button, information icon). A connector's failure
    // the user must know of (the library, the device, its pipes) comes here
    // with the caption "Message".
    virtual void ShowInformation(const wxString& message, const wxString& caption) = 0;
    // Error box (OK button, error icon).
    virtual void ShowError(const wxString& message, const wxString& caption) = 0;
    // Question box (Yes and No, No the default, warning icon). True for Yes.
    virtual bool AskYesNo(const wxString& question, const wxString& caption) = 0;
    // A transfer error that is not the device going away ("Error Code 110"):
    // a diagnostic line, not shown to the user as a message.
    virtual void TraceTransferError(const wxString& line) = 0;
};

class UpdateEnvironment : public UpdateMessages {
public:
    // A new connection, not yet opened, that reports through this
    // environment. Binding the USB library may show its own messages; Open()
    // fails when the binding did.
    virtual std::unique_ptr<MpusbLink> MakeConnector() = 0;
    // Creates the progress window and shows it, modeless.
    virtual std::unique_ptr<UpdateProgress> ShowProgress() = 0;
};

// Range of each progress gauge; a gauge set to it is full.
constexpr int GAUGE_RANGE = 32768;
