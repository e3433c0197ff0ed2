/*
 * Hooks into the toolkit's modal dialogs, records what they would show and answers them in place
 * of a user. Enter() does the central work: it lets allowed dialogs run, and for others takes an
 * answer from the inspector, then the queue, then the general answer. ShowModalAndDo() allows one
 * dialog for the length of its run and drives it from inside its own modal loop. The click helpers
 * change a control and send the matching event, and PumpEvents() lets deferred work run.
 */
#include "modal_recorder.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/collpane.h>
#include <wx/evtloop.h>
#include <wx/hyperlink.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

ModalRecorder::ModalRecorder() {
    Register();
}
ModalRecorder::~ModalRecorder() {
    Unregister();
    // An answer left over is a dialog the test expected and never got.
    if (!answers_.empty())
        ADD_FAILURE() << answers_.size() << " queued answer(s) not used: an expected dialog was not shown";
}

void ModalRecorder::QueueAnswer(int answer) {
    answers_.push_back(answer);
}
void ModalRecorder::AnswerAnyWith(int answer) {
    answerAny_ = answer;
}
void ModalRecorder::SetInspector(std::function<int(wxDialog*)> inspector) {
    inspector_ = std::move(inspector);
}
void ModalRecorder::Allow(wxDialog* dialog) {
    allowed_.insert(dialog);
}
void ModalRecorder::Disallow(wxDialog* dialog) {
    allowed_.erase(dialog);
}

std::vector<RecordedDialog> ModalRecorder::messageBoxes() const {
    std::vector<RecordedDialog> out;
    for (const auto& d : dialogs_)
        if (d.isMessageBox) out.push_back(d);
    return out;
}

int ModalRecorder::Enter(wxDialog* dialog) {
    // wxID_NONE tells the toolkit to show the dialog as usual. Another value becomes the result of
    // ShowModal() without the dialog appearing.
    if (allowed_.count(dialog)) return wxID_NONE;

    RecordedDialog rec;
    rec.className = dialog->GetClassInfo() ? wxString(dialog->GetClassInfo()->GetClassName()) : wxString("?");
    rec.caption = dialog->GetTitle();
    // The toolkit's message boxes keep their text and style in this base class, so the caption is
    // also taken from there.
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
        rec.isMessageBox = true;
        rec.message = box->GetMessage();
        rec.caption = box->GetTitle();
        rec.style = box->GetMessageDialogStyle();
    }
    rec.texts = CollectTexts(dialog);
    // Recorded before the inspector runs, so the inspector can already find this dialog in
    // dialogs().
    dialogs_.push_back(rec);

    int answer = wxID_NONE;
    if (inspector_) answer = inspector_(dialog);
    // An answer from the inspector leaves the queue untouched. With OK and Cancel queued and an
    // inspector returning wxID_NONE, the first dialog gets OK, the second Cancel, and a third
    // falls through to the general answer.
    if (answer == wxID_NONE) {
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        } else if (answerAny_ != wxID_NONE) {
            answer = answerAny_;
        } else {
            // Cancel is the answer that commits to the least.
            ADD_FAILURE() << "unexpected dialog " << rec.className << " '" << rec.caption
                          << "': " << (rec.isMessageBox ? rec.message : wxString("(not a message box)"));
            answer = wxID_CANCEL;
        }
    }
    return answer;
}

void ModalRecorder::Exit(wxDialog*) {}

std::vector<wxString> CollectTexts(wxWindow* window) {
    std::vector<wxString> out;
    if (!window) return out;
    if (auto* text = dynamic_cast<wxTextCtrl*>(window))
        out.push_back(text->GetValue());
    else if (auto* pane = dynamic_cast<wxCollapsiblePane*>(window))
        out.push_back(pane->GetLabel());
    else if (dynamic_cast<wxStaticText*>(window) || dynamic_cast<wxButton*>(window) ||
             dynamic_cast<wxHyperlinkCtrl*>(window))
        out.push_back(window->GetLabel());
    // A window's own text comes before that of its children, which keeps the result in depth-first
    // order.
    for (wxWindow* child : window->GetChildren()) {
        auto sub = CollectTexts(child);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

namespace {
// A one-shot watchdog for a modal dialog. It holds a plain pointer, so the dialog must outlive it.
class ModalGuard : public wxTimer {
public:
    explicit ModalGuard(wxDialog* dialog) : dialog_(dialog) {}
    void Notify() override {
        // EndModal() is valid only while the dialog is modal, so one that has already ended is
        // left alone.
        if (dialog_->IsModal()) {
            ADD_FAILURE() << "dialog '" << dialog_->GetTitle() << "' still open after the test's actions";
            dialog_->EndModal(wxID_ABORT);
        }
    }

private:
    wxDialog* dialog_;
};
}  // namespace

int ShowModalAndDo(wxDialog* dialog, ModalRecorder& recorder, std::function<void()> actions, int timeoutMs) {
    // Without this, Enter() would answer the dialog under test instead of showing it. Dialogs
    // opened by the actions are still recorded and answered.
    recorder.Allow(dialog);
    ModalGuard guard(dialog);
    guard.StartOnce(timeoutMs);
    // Queued before ShowModal() because that call blocks; the modal loop then picks the actions
    // up.
    dialog->CallAfter([actions]() { actions(); });
    int result = dialog->ShowModal();
    guard.Stop();
    // Removes the pointer so that a later dialog at the same address is not let through by
    // mistake.
    recorder.Disallow(dialog);
    return result;
}

void ClickCheckBox(wxCheckBox* box) {
    int state;
    if (box->Is3State()) {
        // Unchecked becomes checked; both checked and undetermined become unchecked.
        state = box->Get3StateValue() == wxCHK_UNCHECKED ? wxCHK_CHECKED : wxCHK_UNCHECKED;
        box->Set3StateValue(static_cast<wxCheckBoxState>(state));
    } else {
        state = box->GetValue() ? 0 : 1;
        box->SetValue(state != 0);
    }
    // Setting the value from code sends no event, so it is sent by hand, after the change, and
    // handlers read the new state.
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(state);
    box->HandleWindowEvent(event);
}

void ClickRadioButton(wxRadioButton* radio) {
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->HandleWindowEvent(event);
}

void ClickButton(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->HandleWindowEvent(event);
}

void SelectChoice(wxChoice* choice, int index) {
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(index);
    // A negative index clears the selection and has no string to look up.
    event.SetString(index >= 0 ? choice->GetString(static_cast<unsigned>(index)) : wxString());
    choice->HandleWindowEvent(event);
}

void PumpEvents(int milliseconds) {
    wxStopWatch watch;
    // Runs at least one round, even for 0 milliseconds. Without an application object it just
    // waits.
    do {
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
        }
        wxMilliSleep(5);
    } while (watch.Time() < milliseconds);
}
