/*
 * Walks a printf-style text once, notes the type each argument number must have, and calls two
 * texts equal when these lists match. ParseFormatArguments moves one index through the text, and
 * the readers advance it past what they recognise. A Collector gathers the types, including the
 * int that each '*' takes. Parsing stops at the first malformed conversion with an invalid result
 * and no types.
 */
#include "format_conversions.h"

#include <cstring>
#include <map>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits at `i` followed by '$': the argument's number (1 or more), `i` past the '$'.
bool ReadPosition(const std::string& text, std::size_t& i, unsigned long& position) {
    std::size_t j = i;
    unsigned long number = 0;
    while (j < text.size() && IsDigit(text[j]) && number < 100000) number = number * 10 + (text[j++] - '0');
    // Reading stops once the number reaches 100000, which rules out overflow; digits left over
    // then fail the '$' test here.
    if (j == i || j >= text.size() || text[j] != '$' || number == 0) return false;
    position = number;
    i = j + 1;
    return true;
}

// Maps argument numbers to types and keeps a text to one form: the first Take fixes plain or
// positional, and a later one of the other form fails.
class Collector {
public:
    // Takes one argument of `type`, at `position` (0: the next one in order).
    bool Take(unsigned long position, const std::string& type) {
        if (position == 0) {
            if (m_positional == Form::Positional) return false;
            m_positional = Form::Plain;
            position = ++m_next;
        } else {
            if (m_positional == Form::Plain) return false;
            m_positional = Form::Positional;
        }
        const auto found = m_types.find(position);
        // An argument may be used twice, as in "%1$s %1$s", provided both uses want the same type.
        if (found != m_types.end()) return found->second == type;
        m_types[position] = type;
        return true;
    }

    // Every argument from 1 to the highest has a type: none is skipped.
    bool Result(std::vector<std::string>& types) const {
        unsigned long expected = 1;
        // The map iterates in ascending order, so arguments 1 and 3 alone fail when 3 meets the
        // expected 2; `types` then already holds the first entry, which the caller has to clear.
        for (const auto& entry : m_types) {
            if (entry.first != expected++) return false;
            types.push_back(entry.second);
        }
        return true;
    }

private:
    enum class Form { Unknown, Plain, Positional };
    Form m_positional = Form::Unknown;
    unsigned long m_next = 0;
    std::map<unsigned long, std::string> m_types;
};

// A width or a precision given as '*' or '*N$': one int argument.
bool ReadStar(const std::string& text, std::size_t& i, Collector& collector) {
    if (i >= text.size() || text[i] != '*') {
        while (i < text.size() && IsDigit(text[i])) ++i;
        return true;
    }
    ++i;
    unsigned long position = 0;
    if (i < text.size() && IsDigit(text[i]) && !ReadPosition(text, i, position)) return false;
    return collector.Take(position, "i");
}

std::string ReadSize(const std::string& text, std::size_t& i) {
    // The two-letter sizes come first: with "h" ahead of "hh", "%hhd" would leave an 'h' where the
    // conversion letter is looked up.
    static const char* const SIZES[] = {"hh", "ll", "h", "l", "L", "q", "j", "z", "Z", "t"};
    for (const char* size : SIZES) {
        const std::size_t length = std::strlen(size);
        if (text.compare(i, length, size) == 0) {
            i += length;
            return size;
        }
    }
    return std::string();
}

// The kind of a conversion letter, or none.
const char* KindOf(char conversion) {
    switch (conversion) {
        case 'd':
        case 'i':
            return "i";
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            return "u";
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            return "f";
        case 'c':
            return "c";
        case 'C':
            return "lc";
        case 's':
            return "s";
        case 'S':
            return "ls";
        case 'p':
            return "p";
        case 'n':
            return "n";
        default:
            return nullptr;
    }
}

}  // namespace

FormatArguments ParseFormatArguments(const std::string& text) {
    FormatArguments result;
    Collector collector;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (++i < text.size() && text[i] == '%') continue;
        unsigned long position = 0;
        // In "%08d" no '$' follows the digits, so they stay for the flag and width steps below.
        if (i < text.size() && IsDigit(text[i])) {
            std::size_t j = i;
            if (ReadPosition(text, j, position)) i = j;
        }
        while (i < text.size() && std::strchr("-+ #0'I", text[i]) != nullptr) ++i;
        // Stars are taken before the value, in the order printf consumes plain arguments: "%*.*f"
        // gives i, i, f.
        if (!ReadStar(text, i, collector)) return result;
        if (i < text.size() && text[i] == '.') {
            ++i;
            if (!ReadStar(text, i, collector)) return result;
        }
        const std::string size = ReadSize(text, i);
        const char* kind = i < text.size() ? KindOf(text[i]) : nullptr;
        if (kind == nullptr || !collector.Take(position, size + kind)) return result;
    }
    result.valid = collector.Result(result.types);
    if (!result.valid) result.types.clear();
    return result;
}

bool SameFormatArguments(const std::string& original, const std::string& translation) {
    const FormatArguments wanted = ParseFormatArguments(original);
    const FormatArguments given = ParseFormatArguments(translation);
    if (!wanted.valid) return given.types.empty();
    // Both lists are empty when the original takes no argument and the translation is malformed,
    // so validity is tested too.
    return given.valid && given.types == wanted.types;
}
