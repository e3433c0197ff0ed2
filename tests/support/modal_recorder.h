#pragma once
// Answers and records every modal dialog (message boxes, the About box, ...)
// so that window tests never block, and assert the exact text, caption and
// style of what the user would have been shown.

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <deque>
#include <functional>
#include <set>
#include <vector>

struct RecordedDialog {
    wxString className;  // run-time class name of the dialog
    wxString message;    // message boxes: the text
    wxString caption;    // the title
    long style = 0;      // message boxes: the message dialog style
    bool isMessageBox = false;
    std::vector<wxString> texts;  // every label and text found in the dialog
};

class ModalRecorder : public wxModalDialogHook {
public:
    ModalRecorder();
    ~ModalRecorder() override;

    // Answers for the next dialogs, in order (wxID_OK, wxID_CANCEL, ...).
    // A dialog that finds no answer (queued, from the inspector or from
    // AnswerAnyWith) fails the test and is answered with wxID_CANCEL; an
    // answer still queued when the recorder ends fails it too.
    void QueueAnswer(int answer);
    // For tests that expect dialogs they do not count (a loop that asks until
    // something changes): answers every dialog the queue does not with `answer`.
    // The test still asserts what was shown through dialogs().
    void AnswerAnyWith(int answer);
    // Called with every recorded dialog before it is answered; may inspect it
    // or return an answer (anything but wxID_NONE overrides the queue).
    void SetInspector(std::function<int(wxDialog*)> inspector);
    // Lets this dialog really run modally (the dialog under test).
    void Allow(wxDialog* dialog);
    void Disallow(wxDialog* dialog);

    const std::vector<RecordedDialog>& Dialogs() const { return m_dialogs; }
    std::vector<RecordedDialog> MessageBoxes() const;
    void Clear() { m_dialogs.clear(); }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    std::vector<RecordedDialog> m_dialogs;
    std::deque<int> m_answers;
    int m_answerAny = wxID_NONE;  // wxID_NONE: an unexpected dialog fails the test
    std::function<int(wxDialog*)> m_inspector;
    std::set<wxDialog*> m_allowed;
};

// Every label, button text and text control value inside a window, depth first.
std::vector<wxString> CollectTexts(wxWindow* window);

// Shows `dialog` modally (letting it through `recorder`), runs `actions` once
// its modal loop has started, and returns ShowModal's result. When the dialog
// is still open after `timeoutMs`, the test fails and the dialog is ended with
// wxID_ABORT so that the run goes on.
int ShowModalAndDo(wxDialog* dialog, ModalRecorder& recorder, std::function<void()> actions,
                   int timeoutMs = 20000);

// Delivers the command events a user's click would deliver, through the
// window's own event handling (so event tables and Skip() rules apply).
class wxCheckBox;
class wxRadioButton;
class wxButton;
class wxChoice;
void ClickCheckBox(wxCheckBox* box);          // toggles as a click does, then sends the event
void ClickRadioButton(wxRadioButton* radio);  // checks it, then sends the event
void ClickButton(wxButton* button);
void SelectChoice(wxChoice* choice, int index);

// Runs pending events (idle, CallAfter) for a short while.
void PumpEvents(int milliseconds = 50);
