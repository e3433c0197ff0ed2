// The three naming presets and which of them a system language starts with.

#include "logic/naming_presets.h"

#include <wx/intl.h>
#include <wx/language.h>

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the lookup of a preset by list index, by wxWidgets language id and by the language
// detected from the environment. Each preset found is flattened into one "card vehicle" text with
// a single blank between, so one comparison covers both templates. The constants below are the
// expected texts, and the custom pair is also the answer wanted for an index or language that
// matches no other preset.
std::string Pair(const NamingPreset& preset) {
    return std::string(preset.card) + " " + preset.vehicle;
}

const char kCustom[] = "cn_f_s_dt.DDD cr_dt.DDD";
const char kFrance[] = "cndt.C1B crdt.V1B";
const char kSpain[] = "C_n_c_d_t.TGD V_r_c_d_t.TGD";

// Labels are read straight from the array and templates through the lookup, so the order of the
// list and the index mapping are held together. An index outside 0-2 falls back to the custom pair
// on either side.
TEST(NamingPresets, ItemsInChoiceOrder) {
    EXPECT_STREQ(NamingPresets[0].label, "Custom");
    EXPECT_STREQ(NamingPresets[1].label, "France");
    EXPECT_STREQ(NamingPresets[2].label, "Spain");
    EXPECT_EQ(Pair(NamingPresetForIndex(0)), kCustom);
    EXPECT_EQ(Pair(NamingPresetForIndex(1)), kFrance);
    EXPECT_EQ(Pair(NamingPresetForIndex(2)), kSpain);
    EXPECT_EQ(Pair(NamingPresetForIndex(-1)), kCustom);  // no selection
    EXPECT_EQ(Pair(NamingPresetForIndex(3)), kCustom);
}

TEST(NamingPresets, ByLanguage) {
    struct Case {
        int language;
        const char* pair;
    };
    // The region decides, not the language alone: Canadian and Senegalese French, like Mexican and
    // Argentine Spanish, get the custom pair.
    const Case cases[] = {
        {wxLANGUAGE_SPANISH_MODERN, kSpain},  // Windows' Spanish of Spain
        {wxLANGUAGE_SPANISH_SPAIN, kSpain},   // es_ES on Linux
        {wxLANGUAGE_SPANISH_MEXICAN, kCustom}, {wxLANGUAGE_SPANISH_ARGENTINA, kCustom},
        {wxLANGUAGE_FRENCH, kFrance},          {wxLANGUAGE_FRENCH_FRANCE, kFrance},  // fr_FR on Linux
        {wxLANGUAGE_FRENCH_BELGIAN, kFrance},  {wxLANGUAGE_FRENCH_LUXEMBOURG, kFrance},
        {wxLANGUAGE_FRENCH_MONACO, kFrance},   {wxLANGUAGE_FRENCH_SWISS, kFrance},
        {wxLANGUAGE_FRENCH_CANADIAN, kCustom}, {wxLANGUAGE_FRENCH_SENEGAL, kCustom},
        {wxLANGUAGE_GERMAN, kCustom},          {wxLANGUAGE_ENGLISH_US, kCustom},
        {wxLANGUAGE_UNKNOWN, kCustom},         {wxLANGUAGE_DEFAULT, kCustom},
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
        {"es_ES.UTF-8", kSpain},  {"fr_FR.UTF-8", kFrance}, {"fr_BE.UTF-8", kFrance},
        {"fr_CA.UTF-8", kCustom}, {"de_DE.UTF-8", kCustom}, {"C.UTF-8", kCustom},
    };
    for (const Case& c : cases) {
        // LC_ALL overrides LC_MESSAGES, which overrides LANG. Setting all three keeps the
        // machine's own locale from deciding the result, and the objects must live until the
        // detection below has run.
        ScopedEnv all("LC_ALL", c.locale), messages("LC_MESSAGES", c.locale), lang("LANG", c.locale);
        const int language = wxLocale::GetSystemLanguage();
        EXPECT_EQ(Pair(NamingPresetForLanguage(language)), c.pair)
            << c.locale << " gave language " << language;
    }
}

}  // namespace
