#pragma once
// The names a screen reader announces for controls whose only label is a
// static text beside them or the box around them. The toolkit has no
// portable call for this: on GTK the platform file ties label and control
// together through GTK's accessibility interface; Windows controls take the
// static text created before them by themselves.

class wxWindow;

// Makes `label` (a static text or a static box) the label of `control`: a
// screen reader announces the label's text as the control's name. For a
// control made of parts (a date picker, a spin control) this is its text field.
void SetAccessibleLabel(wxWindow* control, wxWindow* label);

// `text` (a static text) labels no control: a screen reader is not to
// announce it as the name of the control created after it.
void DetachAccessibleLabel(wxWindow* text);
