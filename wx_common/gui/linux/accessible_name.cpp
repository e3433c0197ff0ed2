// GTK: a label is tied to its control as GTK's "mnemonic widget" (which GTK
// reports as the labelled-by relation; the labels carry no mnemonic, so
// nothing on screen changes), and the control's accessible object is given
// the label's text as its name.

#include "gui/accessible_name.h"

#include <gtk/gtk.h>
#include <wx/control.h>

namespace {

// The part of a control a screen reader lands on: its text field when it has
// one (a spin button is one, a date picker holds one), else the control.
GtkWidget* FocusPart(GtkWidget* widget) {
    if (GTK_IS_ENTRY(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* child = children; child && !found; child = child->next)
        found = FocusPart(GTK_WIDGET(child->data));
    g_list_free(children);
    return found;
}

// The GtkLabel showing a static text's or a static box's text.
GtkLabel* LabelWidget(wxWindow* label) {
    GtkWidget* widget = label->GetHandle();
    if (GTK_IS_FRAME(widget)) widget = gtk_frame_get_label_widget(GTK_FRAME(widget));
    return GTK_IS_LABEL(widget) ? GTK_LABEL(widget) : nullptr;
}

// wxWidgets ties every static text to the next control in the tab order
// that takes the focus, each time it rebuilds the tab order (at idle time):
// past a control whose text field it does not see (a date picker), that is
// the next focusable control. The label is tied back to its own control (or
// to none).
void KeepMnemonicWidget(GtkLabel* label, GParamSpec*, gpointer control) {
    if (gtk_label_get_mnemonic_widget(label) != control)
        gtk_label_set_mnemonic_widget(label, static_cast<GtkWidget*>(control));
}

void TieLabel(GtkLabel* label, GtkWidget* control) {
    gtk_label_set_mnemonic_widget(label, control);
    if (control)
        // Disconnected when the control goes: the label then labels nothing.
        g_signal_connect_object(label, "notify::mnemonic-widget", G_CALLBACK(KeepMnemonicWidget), control,
                                GConnectFlags(0));
    else
        g_signal_connect(label, "notify::mnemonic-widget", G_CALLBACK(KeepMnemonicWidget), nullptr);
}

}  // namespace

void SetAccessibleLabel(wxWindow* control, wxWindow* label) {
    if (!control || !label || !control->GetHandle()) return;
    GtkWidget* target = FocusPart(control->GetHandle());
    if (!target) target = control->GetHandle();
    atk_object_set_name(gtk_widget_get_accessible(target),
                        wxControl::RemoveMnemonics(label->GetLabel()).utf8_str());
    if (GtkLabel* text = LabelWidget(label)) TieLabel(text, target);
}

void DetachAccessibleLabel(wxWindow* text) {
    if (!text) return;
    if (GtkLabel* widget = LabelWidget(text)) TieLabel(widget, nullptr);
}
