/*
 * Splits, trims, compares and parses short strings, leaving its inputs unchanged. A malformed
 * number comes back as an empty optional, and since surrounding blanks make a number malformed,
 * text has to be trimmed before it is parsed.
 */
#include "text.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace sim {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type end = text.find(separator, start);
        // For the last part end is npos, and substr cuts the oversized count to what remains.
        // "a,,b" gives "a", "" and "b"; an empty text gives one empty part.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

std::string Trim(const std::string& text) {
    std::string::size_type first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    std::string::size_type last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool EqualsIgnoringCase(const char* a, const char* b) {
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    // Equal only when both strings ended together: "in" against "int" compares '\0' with 't'.
    return *a == *b;
}

std::optional<unsigned long> ParseNumber(const std::string& text) {
    int base = 10;
    std::string digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits = digits.substr(2);
    }
    // strtoul would accept a sign and leading blanks; a plain number is wanted.
    if (digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits[0]))) return std::nullopt;
    // Cleared because strtoul reports overflow through errno and leaves it alone on success.
    errno = 0;
    char* end = nullptr;
    unsigned long value = std::strtoul(digits.c_str(), &end, base);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return value;
}

}  // namespace sim
