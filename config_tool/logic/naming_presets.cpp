#include "naming_presets.h"

#include <wx/language.h>

const NamingPreset NamingPresets[NAMING_PRESET_COUNT] = {
    {"Custom", "cn_f_s_dt.DDD", "cr_dt.DDD"},
    {"France", "cndt.C1B", "crdt.V1B"},
    {"Spain", "C_n_c_d_t.TGD", "V_r_c_d_t.TGD"},
};

namespace {
constexpr int CUSTOM_PRESET = 0;
constexpr int FRANCE_PRESET = 1;
constexpr int SPAIN_PRESET = 2;

// The Spanish of Spain has several names in the toolkit: "Spanish (Modern)"
// on Windows (the same value as plain Spanish since 3.0) and "Spanish
// (Spain)", which is what es_ES gives on Linux.
bool IsSpanishOfSpain(int language) {
    return language == wxLANGUAGE_SPANISH || language == wxLANGUAGE_SPANISH_MODERN ||
           language == wxLANGUAGE_SPANISH_SPAIN;
}

// French of France (plain French, or "French (France)" from fr_FR), Belgium,
// Luxembourg, Monaco and Switzerland; Canadian French is not among them.
bool IsEuropeanFrench(int language) {
    switch (language) {
        case wxLANGUAGE_FRENCH:
        case wxLANGUAGE_FRENCH_FRANCE:
        case wxLANGUAGE_FRENCH_BELGIAN:
        case wxLANGUAGE_FRENCH_LUXEMBOURG:
        case wxLANGUAGE_FRENCH_MONACO:
        case wxLANGUAGE_FRENCH_SWISS:
            return true;
        default:
            return false;
    }
}
}  // namespace

const NamingPreset& NamingPresetForIndex(int index) {
    if (index == FRANCE_PRESET) return NamingPresets[FRANCE_PRESET];
    if (index == SPAIN_PRESET) return NamingPresets[SPAIN_PRESET];
    return NamingPresets[CUSTOM_PRESET];
}

const NamingPreset& NamingPresetForLanguage(int language) {
    if (IsSpanishOfSpain(language)) return NamingPresets[SPAIN_PRESET];
    if (IsEuropeanFrench(language)) return NamingPresets[FRANCE_PRESET];
    return NamingPresets[CUSTOM_PRESET];
}
