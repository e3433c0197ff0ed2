// The country choice of the naming page: ready-made template pairs.

#include "general_settings_window.h"

#include "logic/naming_presets.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

void GeneralSettingsWindow::OnCountryChoice(wxCommandEvent& event) {
    // "Custom" puts the generic pair back; what was typed before is not kept.
    const NamingPreset& preset = NamingPresetForIndex(m_countryChoice->GetSelection());
    m_cardNameText->SetValue(preset.card);
    m_vehicleNameText->SetValue(preset.vehicle);
    event.Skip();
}
