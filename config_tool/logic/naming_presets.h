#pragma once
// Ready-made naming template pairs: the items of the country choice, and the
// defaults by system language.

struct NamingPreset {
    const char* label;    // item of the country choice (translated when shown)
    const char* card;     // card template, used as written
    const char* vehicle;  // vehicle template, used as written
};

constexpr int NAMING_PRESET_COUNT = 3;
extern const NamingPreset NamingPresets[NAMING_PRESET_COUNT];  // Custom, France, Spain

// 1 France, 2 Spain, anything else (0, no selection) Custom.
const NamingPreset& NamingPresetForIndex(int index);

// The Spain pair for the Spanish of Spain, the France pair for French of
// France, Belgium, Luxembourg, Monaco and Switzerland (not Canada), the
// Custom pair for any other wxLanguage value.
const NamingPreset& NamingPresetForLanguage(int language);
