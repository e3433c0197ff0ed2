#pragma once
// What the update needs from its surroundings: connections to the device, the
// progress window and message boxes. The dialogs provide the real ones; tests
// stand in their own, so that the sequence runs without a display.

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

class UpdateEnvironment {
public:
    virtual ~UpdateEnvironment() = default;
    // A new connection, not yet opened. Binding the USB library may show its
    // own messages; Open() fails when the binding did.
    virtual std::unique_ptr<MpusbLink> MakeConnector() = 0;
    // Creates the progress window and shows it, modeless.
    virtual std::unique_ptr<UpdateProgress> ShowProgress() = 0;
    // Information box (OK button, information icon).
    virtual void ShowInformation(const wxString& message, const wxString& caption) = 0;
    // Error box (OK button, error icon).
    virtual void ShowError(const wxString& message, const wxString& caption) = 0;
    // Question box (Yes and No, No the default, warning icon). True for Yes.
    virtual bool AskYesNo(const wxString& question, const wxString& caption) = 0;
};

// Range of each progress gauge; a gauge set to it is full.
constexpr int GAUGE_RANGE = 32768;
