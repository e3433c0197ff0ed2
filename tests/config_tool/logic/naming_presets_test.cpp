// The three naming presets and which of them a system language starts with.

#include "logic/naming_presets.h"

#include <wx/intl.h>
#include <wx/language.h>

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Joins both templates with one space, so a single comparison checks card and vehicle together.
// The result is a std::string, so EXPECT_EQ against the char arrays below compares text, not
// addresses.
std::string Pair(const NamingPreset& preset) {
    return std::string(preset.card) + " " + preset.vehicle;
}

// Expected values in the form Pair builds: card template, one space, vehicle template. FRANCE, for
// example, stands for card "cndt.C1B" and vehicle "crdt.V1B".
const char CUSTOM[] = "cn_f_s_dt.DDD cr_dt.DDD";
const char FRANCE[] = "cndt.C1B crdt.V1B";
const char SPAIN[] = "C_n_c_d_t.TGD V_r_c_d_t.TGD";

TEST(NamingPresets, ItemsInChoiceOrder) {
    EXPECT_STREQ(NamingPresets[0].label, "Custom");
    EXPECT_STREQ(NamingPresets[1].label, "France");
    EXPECT_STREQ(NamingPresets[2].label, "Spain");
    EXPECT_EQ(Pair(NamingPresetForIndex(0)), CUSTOM);
    EXPECT_EQ(Pair(NamingPresetForIndex(1)), FRANCE);
    EXPECT_EQ(Pair(NamingPresetForIndex(2)), SPAIN);
    EXPECT_EQ(Pair(NamingPresetForIndex(-1)), CUSTOM);  // no selection
    // One past the last preset: an index too high falls back to the first preset, just as a
    // negative one does.
    EXPECT_EQ(Pair(NamingPresetForIndex(3)), CUSTOM);
}

TEST(NamingPresets, ByLanguage) {
    struct Case {
        int language;
        const char* pair;
    };
    // The country decides, not the language alone: Spanish gives SPAIN only for Spain, and French
    // gives FRANCE for the European countries listed but CUSTOM for Canada and Senegal.
    const Case cases[] = {
        {wxLANGUAGE_SPANISH_MODERN, SPAIN},  // Windows' Spanish of Spain
        {wxLANGUAGE_SPANISH_SPAIN, SPAIN},   // es_ES on Linux
        {wxLANGUAGE_SPANISH_MEXICAN, CUSTOM}, {wxLANGUAGE_SPANISH_ARGENTINA, CUSTOM},
        {wxLANGUAGE_FRENCH, FRANCE},          {wxLANGUAGE_FRENCH_FRANCE, FRANCE},  // fr_FR on Linux
        {wxLANGUAGE_FRENCH_BELGIAN, FRANCE},  {wxLANGUAGE_FRENCH_LUXEMBOURG, FRANCE},
        {wxLANGUAGE_FRENCH_MONACO, FRANCE},   {wxLANGUAGE_FRENCH_SWISS, FRANCE},
        {wxLANGUAGE_FRENCH_CANADIAN, CUSTOM}, {wxLANGUAGE_FRENCH_SENEGAL, CUSTOM},
        {wxLANGUAGE_GERMAN, CUSTOM},          {wxLANGUAGE_ENGLISH_US, CUSTOM},
        {wxLANGUAGE_UNKNOWN, CUSTOM},         {wxLANGUAGE_DEFAULT, CUSTOM},
    };
    for (const Case& c : cases) EXPECT_EQ(Pair(NamingPresetForLanguage(c.language)), c.pair) << c.language;
}

// The language the toolkit detects from the system's locale settings.
TEST(NamingPresets, ByDetectedSystemLanguage) {
    struct Case {
        const char* locale;
        const char* pair;
    };
    const Case cases[] = {
        {"es_ES.UTF-8", SPAIN},
        {"fr_FR.UTF-8", FRANCE},
        {"fr_BE.UTF-8", FRANCE},
        {"fr_CA.UTF-8", CUSTOM},
        {"de_DE.UTF-8", CUSTOM},
        {"C.UTF-8", CUSTOM},
        // Languages with a catalogue of their own but no templates of their own.
        {"pt_PT.UTF-8", CUSTOM},
        {"pl_PL.UTF-8", CUSTOM},
        {"nb_NO.UTF-8", CUSTOM},
        {"el_GR.UTF-8", CUSTOM},
        {"bg_BG.UTF-8", CUSTOM},
    };
    for (const Case& c : cases) {
        // All three variables get the same locale, because LC_ALL overrides LC_MESSAGES, which
        // overrides LANG; a value left from the machine running the test could otherwise decide
        // the result. They must be set before the detection below.
        ScopedEnv all("LC_ALL", c.locale), messages("LC_MESSAGES", c.locale), lang("LANG", c.locale);
        const int language = wxLocale::GetSystemLanguage();
        // The language number in the message tells a wrong detection from a wrong choice of
        // preset.
        EXPECT_EQ(Pair(NamingPresetForLanguage(language)), c.pair)
            << c.locale << " gave language " << language;
    }
}

}  // namespace
