#pragma once
// The arguments a printf-style text takes, compared as `msgfmt --check`
// compares a translation with its original: the same conversions for the
// same arguments, where a translation may take them in another order
// through positional forms ("%2$s ... %1$lu"). Used on every translated text,
// since the program formats them (a wrong conversion reads the stack).

#include <string>
#include <vector>

struct FormatArguments {
    bool valid = false;  // false for a '%' that starts no conversion, or positional and plain forms mixed
    // The type of argument 1, 2, ...: the size and the kind, e.g. "s", "lu", "i".
    std::vector<std::string> types;
};

FormatArguments ParseFormatArguments(const std::string& text);

// Whether `translation` may stand for `original`: both take the same
// arguments. An original that is no valid format (a plain "100%") admits a
// translation that takes no argument.
bool SameFormatArguments(const std::string& original, const std::string& translation);
