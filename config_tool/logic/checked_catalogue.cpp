/*
 * Checks a compiled gettext catalogue and drops the translations whose format placeholders do not
 * fit their original. CheckCatalogue reads the entries through MoReader, judges each with
 * Acceptable, and gathers the kept pairs and the refused originals. With nothing refused the input
 * bytes are passed on unchanged; otherwise MoFile builds a new catalogue from the kept pairs.
 * RefusedTranslationLine words the message for one refused original.
 */
#include "checked_catalogue.h"

#include "format_conversions.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr std::uint32_t MO_MAGIC = 0x950412de;
constexpr std::uint32_t MO_HEADER_SIZE = 28;

// Keeps a reference to the bytes, so the string must outlive the reader. Count and String mean
// something only once Ok is true.
class MoReader {
public:
    // The magic number tells the byte order: a file starting de 12 04 95 is little-endian, one
    // starting 95 04 12 de is big-endian and sets m_swapped for all later reads.
    explicit MoReader(const std::string& bytes) : m_bytes(bytes) {
        const std::uint32_t magic = Word(0, false);
        if (magic == MO_MAGIC) m_ok = true;
        if (Word(0, true) == MO_MAGIC) m_ok = m_swapped = true;
        m_ok = m_ok && bytes.size() >= MO_HEADER_SIZE;
    }

    bool Ok() const { return m_ok; }
    std::uint32_t Count() const { return Word(8); }

    // Entry `index` of the table at header word `tableAt` (12: originals, 16: translations).
    bool String(std::uint32_t tableAt, std::uint32_t index, std::string& text) const {
        // Summed in 64 bits: table position and index come from the file, and a 32-bit sum could
        // wrap round to a place inside it.
        const std::uint64_t entry = std::uint64_t{Word(tableAt)} + std::uint64_t{index} * 8;
        if (entry + 8 > m_bytes.size()) return false;
        const std::uint32_t length = Word(static_cast<std::size_t>(entry));
        const std::uint32_t offset = Word(static_cast<std::size_t>(entry) + 4);
        if (std::uint64_t{offset} + length >= m_bytes.size()) return false;  // the closing NUL too
        text.assign(m_bytes, offset, length);
        return true;
    }

private:
    std::uint32_t Word(std::size_t at, bool swapped) const {
        // Reading past the end gives 0, which is not the magic number, so a file under four bytes
        // fails Ok.
        if (at + 4 > m_bytes.size()) return 0;
        std::uint32_t value = 0;
        for (int k = 0; k < 4; ++k) {
            const auto byte = static_cast<unsigned char>(m_bytes[at + (swapped ? k : 3 - k)]);
            value = (value << 8) | byte;
        }
        return value;
    }
    std::uint32_t Word(std::size_t at) const { return Word(at, m_swapped); }

    const std::string& m_bytes;
    bool m_ok = false;
    bool m_swapped = false;
};

void PutWord(std::string& out, std::uint32_t value) {
    // Lowest byte first, whatever the machine: 28 is written as 1c 00 00 00.
    for (int k = 0; k < 4; ++k) out += static_cast<char>((value >> (8 * k)) & 0xff);
}

// The original without its context ("context\x04text").
std::string WithoutContext(const std::string& original) {
    const std::size_t separator = original.find('\x04');
    return separator == std::string::npos ? original : original.substr(separator + 1);
}

// Splits plural forms at their NULs. An empty text gives one empty part, so Acceptable has at
// least one form to compare.
std::vector<std::string> PartsOf(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find('\0', begin);
        parts.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) return parts;
        begin = end + 1;
    }
}

// A translation with its plural forms: each form takes the singular's or
// the plural's arguments (a language with one form may say either).
bool Acceptable(const std::string& original, const std::string& translation) {
    const std::vector<std::string> originals = PartsOf(WithoutContext(original));
    for (const std::string& form : PartsOf(translation)) {
        bool matches = false;
        for (const std::string& wanted : originals) matches = matches || SameFormatArguments(wanted, form);
        // One unfitting form refuses the entire entry, its good forms included.
        if (!matches) return false;
    }
    return true;
}

// A .mo file of the entries given, in their order (already sorted), without
// the optional hash table.
std::string MoFile(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Offsets count from the start of the file. For the single pair "Yes" and "Ja" the tables
    // stand at 28 and 36 and the strings at 44: "Yes" at 44, "Ja" at 48 after the NUL, 51 bytes in
    // all.
    const auto count = static_cast<std::uint32_t>(entries.size());
    std::string out;
    PutWord(out, MO_MAGIC);
    PutWord(out, 0);
    PutWord(out, count);
    PutWord(out, MO_HEADER_SIZE);
    PutWord(out, MO_HEADER_SIZE + count * 8);
    // A hash table size of 0 tells readers there is none; the offset after it then just points at
    // the strings.
    PutWord(out, 0);
    PutWord(out, MO_HEADER_SIZE + count * 16);
    std::uint32_t offset = MO_HEADER_SIZE + count * 16;
    std::string strings;
    std::string originals;
    std::string translations;
    for (const auto& entry : entries) {
        PutWord(originals, static_cast<std::uint32_t>(entry.first.size()));
        PutWord(originals, offset);
        strings += entry.first + '\0';
        offset += static_cast<std::uint32_t>(entry.first.size() + 1);
    }
    for (const auto& entry : entries) {
        PutWord(translations, static_cast<std::uint32_t>(entry.second.size()));
        PutWord(translations, offset);
        strings += entry.second + '\0';
        offset += static_cast<std::uint32_t>(entry.second.size() + 1);
    }
    return out + originals + translations + strings;
}

}  // namespace

CheckedCatalogue CheckCatalogue(const std::string& moBytes) {
    CheckedCatalogue result;
    const MoReader reader(moBytes);
    // Each entry takes 16 bytes in the two tables, so a 100-byte file can hold no more than 6.
    // This bounds the loop before a false count can drive it.
    if (!reader.Ok() || reader.Count() > moBytes.size() / 16) return result;
    std::vector<std::pair<std::string, std::string>> kept;
    for (std::uint32_t i = 0; i < reader.Count(); ++i) {
        std::string original;
        std::string translation;
        // One unreadable entry makes the catalogue invalid as a whole; the fresh result also drops
        // the refusals gathered so far.
        if (!reader.String(12, i, original) || !reader.String(16, i, translation)) return CheckedCatalogue{};
        // The header (the empty original) is no text of the program.
        if (original.empty() || Acceptable(original, translation))
            kept.emplace_back(std::move(original), std::move(translation));
        else
            result.refused.push_back(WithoutContext(original));
    }
    result.valid = true;
    result.bytes = result.refused.empty() ? moBytes : MoFile(kept);
    return result;
}

// Keeps the message on one line. The NUL between singular and plural shows as \x00, while bytes
// from 0x80 up pass unchanged, which leaves UTF-8 letters whole.
std::string RefusedTranslationLine(const std::string& file, const std::string& original) {
    std::string shown;
    for (const char c : original) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return file + ": the translation of \"" + shown +
           "\" is not used: its placeholders differ from the original's; the English text is shown.";
}
