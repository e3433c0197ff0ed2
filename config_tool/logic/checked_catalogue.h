#pragma once
// A compiled message catalogue (GNU .mo) with every translation left out
// whose printf conversions differ from its original's (format_conversions.h):
// such a text then shows in English, as if it were not translated. Every
// catalogue the program loads passes through here, wherever it was found.

#include <string>
#include <vector>

struct CheckedCatalogue {
    bool valid = false;                // false for bytes that are no .mo file: nothing of them is used
    std::string bytes;                 // the catalogue without the refused translations (a .mo file)
    std::vector<std::string> refused;  // the originals left out, in the catalogue's order
};

CheckedCatalogue CheckCatalogue(const std::string& moBytes);

// One line for standard error on a refused translation: the catalogue's file,
// then the original with its control characters escaped.
std::string RefusedTranslationLine(const std::string& file, const std::string& original);
