/*
 * Stands in for the user when a dialog is about to go modal: the hook's Enter records what would
 * be shown and returns an answer, so no modal loop starts. A dialog under test has to be let
 * through with Allow, which ShowModalAndDo does around its own ShowModal call. The click helpers
 * set the control's state first and then send the event, because handlers may read either one.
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
    if (!m_answers.empty())
        ADD_FAILURE() << m_answers.size() << " queued answer(s) not used: an expected dialog was not shown";
}

void ModalRecorder::QueueAnswer(int answer) {
    m_answers.push_back(answer);
}
void ModalRecorder::AnswerAnyWith(int answer) {
    m_answerAny = answer;
}
void ModalRecorder::SetInspector(std::function<int(wxDialog*)> inspector) {
    m_inspector = std::move(inspector);
}
void ModalRecorder::Allow(wxDialog* dialog) {
    m_allowed.insert(dialog);
}
void ModalRecorder::Disallow(wxDialog* dialog) {
    m_allowed.erase(dialog);
}

std::vector<RecordedDialog> ModalRecorder::MessageBoxes() const {
    std::vector<RecordedDialog> out;
    for (const auto& d : m_dialogs)
        if (d.isMessageBox) out.push_back(d);
    return out;
}

int ModalRecorder::Enter(wxDialog* dialog) {
    // wxID_NONE tells the toolkit to show the dialog as usual. An allowed dialog is not recorded
    // and uses up no queued answer.
    if (m_allowed.count(dialog)) return wxID_NONE;

    RecordedDialog rec;
    rec.className = dialog->GetClassInfo() ? wxString(dialog->GetClassInfo()->GetClassName()) : wxString("?");
    rec.caption = dialog->GetTitle();
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
        rec.isMessageBox = true;
        rec.message = box->GetMessage();
        rec.caption = box->GetTitle();
        rec.style = box->GetMessageDialogStyle();
    }
    rec.texts = CollectTexts(dialog);
    // Stored before the inspector runs, so an inspector that looks at Dialogs() finds this dialog
    // last.
    m_dialogs.push_back(rec);

    // The inspector goes first, then the queue, then the standing answer. With wxID_OK queued and
    // an inspector returning wxID_CANCEL, the dialog gets wxID_CANCEL and wxID_OK stays for a
    // later one.
    int answer = wxID_NONE;
    if (m_inspector) answer = m_inspector(dialog);
    if (answer == wxID_NONE) {
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        } else if (m_answerAny != wxID_NONE) {
            answer = m_answerAny;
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

// A window's own text comes before its children's; a null window gives an empty list.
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
    for (wxWindow* child : window->GetChildren()) {
        auto sub = CollectTexts(child);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

namespace {
// One-shot limit on a modal dialog. The timer is delivered by the event loop, so actions that
// block without handling events hold it back.
class ModalGuard : public wxTimer {
public:
    explicit ModalGuard(wxDialog* dialog) : m_dialog(dialog) {}
    void Notify() override {
        // EndModal may only be called on a dialog that is modal.
        if (m_dialog->IsModal()) {
            ADD_FAILURE() << "dialog '" << m_dialog->GetTitle() << "' still open after the test's actions";
            m_dialog->EndModal(wxID_ABORT);
        }
    }

private:
    wxDialog* m_dialog;
};
}  // namespace

int ShowModalAndDo(wxDialog* dialog, ModalRecorder& recorder, std::function<void()> actions, int timeoutMs) {
    recorder.Allow(dialog);
    ModalGuard guard(dialog);
    guard.StartOnce(timeoutMs);
    // Queued now, because ShowModal does not return until the dialog ends; the modal loop then
    // runs it as a pending event. The actions must end the dialog, or the guard does.
    dialog->CallAfter([actions]() { actions(); });
    int result = dialog->ShowModal();
    guard.Stop();
    recorder.Disallow(dialog);
    return result;
}

void ClickCheckBox(wxCheckBox* box) {
    int state;
    if (box->Is3State()) {
        // Only unchecked turns into checked; checked and undetermined both go to unchecked.
        state = box->Get3StateValue() == wxCHK_UNCHECKED ? wxCHK_CHECKED : wxCHK_UNCHECKED;
        box->Set3StateValue(static_cast<wxCheckBoxState>(state));
    } else {
        state = box->GetValue() ? 0 : 1;
        // SetValue sends no event itself, so handlers learn of the change from the one built
        // below.
        box->SetValue(state != 0);
    }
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
    // An index of -1 (wxNOT_FOUND) clears the selection; there is no item to read then, so the
    // event carries an empty string.
    event.SetString(index >= 0 ? choice->GetString(static_cast<unsigned>(index)) : wxString());
    choice->HandleWindowEvent(event);
}

void PumpEvents(int milliseconds) {
    wxStopWatch watch;
    // The time is checked after the pass, so PumpEvents(0) still handles events once.
    do {
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
        }
        wxMilliSleep(5);
    } while (watch.Time() < milliseconds);
}
