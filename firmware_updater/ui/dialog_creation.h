#pragma once
// How the updater's two dialogs are created: events kept from reaching the
// parent, the controls built, the window no smaller than its sizer needs,
// centred on the screen.

#include <wx/dialog.h>
#include <wx/sizer.h>

template <typename BuildControls>
bool CreateUpdaterDialog(wxDialog& dialog, wxWindow* parent, wxWindowID id, const wxString& caption,
                         const wxPoint& pos, const wxSize& size, long style, BuildControls buildControls) {
    dialog.SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    dialog.wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    buildControls();
    if (dialog.GetSizer()) dialog.GetSizer()->SetSizeHints(&dialog);
    dialog.Centre();
    return true;
}
