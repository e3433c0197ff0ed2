#include "hex_reader.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include <algorithm>
#include <string>
#include <vector>

const char* const RecordTypeNames[6] = {"Data record", "EOF", "ESAR", "SSAR", "ELAR", "SLAR"};

namespace {

constexpr std::uint8_t RECORD_DATA = 0;
constexpr std::uint8_t RECORD_EXTENDED_LINEAR_ADDRESS = 4;

// Bytes cleared before each line is decoded, on top of what the decoder clears.
constexpr std::size_t RECORD_CLEAR_SIZE = 100;
constexpr std::size_t RECORD_HEADER_SIZE = 4;  // length, offset high, offset low, type

constexpr std::uint32_t IMAGE_END = IMAGE_BASE + IMAGE_SIZE;  // 0x8000

// Position of `c` in "0123456789ABCDEF" (lower case accepted), -1 for any other character.
int HexDigitValue(wchar_t v) {
    if (v >= '0' && v <= '9') return static_cast<int>(v - '0');
    if (v >= 'A' && v <= 'F') return static_cast<int>(v - 'A' + 10);
    if (v >= 'a' && v <= 'f') return static_cast<int>(v - 'a' + 10);
    return -1;
}

wxString RecordTypeName(std::uint8_t type) {
    if (type < sizeof(RecordTypeNames) / sizeof(RecordTypeNames[0])) return RecordTypeNames[type];
    return "Unknown";
}

void TraceRecord(std::size_t lineNumber, std::uint8_t length, unsigned offset, std::uint8_t type) {
    wxLogStatus("#%06d:     RECLEN:%d OFFSET: 0x%04X TYPE: 0x%02X (%s)", static_cast<int>(lineNumber),
                static_cast<int>(length), offset, static_cast<unsigned>(type), RecordTypeName(type));
}

}  // namespace

FirmwareReadResult ReadFirmwareFile(const wxString& path, std::size_t sizeLimit, wxString& firmwareText) {
    // The caller tells the user; keep the toolkit's own file errors out of sight.
    wxLogNull quiet;
    wxFFile file;
    if (!file.Open(path, "rb")) return FirmwareReadResult::Unreadable;

    // Read to the end instead of trusting the reported length, which is
    // meaningless for anything but a regular file (a folder, a pipe); stop
    // as soon as the content is longer than any firmware file can be.
    std::vector<unsigned char> buffer;
    unsigned char chunk[16384];
    while (!file.Eof()) {
        const std::size_t got = file.Read(chunk, sizeof chunk);
        if (file.Error()) return FirmwareReadResult::Unreadable;
        if (got > sizeLimit - buffer.size()) return FirmwareReadResult::TooLarge;
        buffer.insert(buffer.end(), chunk, chunk + got);
        if (got == 0) break;
    }
    file.Close();

    // One character per byte (ISO-8859-1): a stray non-ASCII byte stays one
    // harmless character instead of making the whole conversion fail. The
    // first 256 character codes are those of ISO-8859-1, so each byte widens
    // to its character, all in one go (not one toolkit character at a time).
    firmwareText = wxString(std::wstring(buffer.begin(), buffer.end()));
    return FirmwareReadResult::Read;
}

// The text functions below work on the wide characters of the strings
// directly and make each result string in one piece: character by character
// through the toolkit's string they cost more than the rest of the update's
// work with the file.

std::vector<FirmwareLine> SplitFirmwareLines(const wxString& firmwareText) {
    std::vector<FirmwareLine> lines;
    // (a pointer into the string itself where the toolkit keeps wide text)
    const auto wide = firmwareText.wc_str();
    const wchar_t* const text = wide;
    const std::size_t length = firmwareText.length();
    int number = 1;
    std::size_t start = 0;
    auto endLine = [&](std::size_t end) {
        if (end > start) lines.push_back({wxString(text + start, end - start), number});
        ++number;
    };
    for (std::size_t i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        if (c != L'\r' && c != L'\n') continue;
        endLine(i);
        if (c == L'\r' && i + 1 < length && text[i + 1] == L'\n') ++i;  // CR LF ends one line
        start = i + 1;
    }
    endLine(length);
    return lines;
}

wxString RecordCharacters(const wxString& line) {
    const auto wide = line.wc_str();
    const wchar_t* const text = wide;
    std::wstring characters(line.length(), L'\0');
    const auto kept = std::remove_copy_if(text, text + line.length(), characters.begin(),
                                          [](wchar_t c) { return c == L':' || c == L'\n' || c == L'\r'; });
    characters.erase(kept, characters.end());
    // Blanks around the record are not part of it (an editor shows the same
    // record either way); blanks inside it are decoded like any other
    // character that is no digit. (LF and CR are gone already.)
    const wchar_t* const blanks = L" \t\v\f";
    const std::size_t first = characters.find_first_not_of(blanks);
    if (first == std::wstring::npos) return wxString();
    const std::size_t last = characters.find_last_not_of(blanks);
    return wxString(characters.data() + first, last + 1 - first);
}

void DecodeHexLine(const wxString& line, std::uint8_t* record, std::size_t recordSize) {
    // The characters of RecordCharacters(line), taken in place: the record
    // runs from the first character that is neither removed nor a blank to
    // the last such one, and the removed ones inside it are skipped.
    const auto wide = line.wc_str();
    const wchar_t* const text = wide;
    const auto removed = [](wchar_t c) { return c == L':' || c == L'\n' || c == L'\r'; };
    const auto outside = [&](wchar_t c) {
        return removed(c) || c == L' ' || c == L'\t' || c == L'\v' || c == L'\f';
    };
    std::size_t begin = 0, end = line.length();
    while (begin < end && outside(text[begin])) ++begin;
    while (end > begin && outside(text[end - 1])) --end;
    const std::size_t n = static_cast<std::size_t>(
        std::count_if(text + begin, text + end, [&](wchar_t c) { return !removed(c); }));
    std::fill(record, record + std::min(n / 2 + 1, recordSize), std::uint8_t{0});

    std::size_t i = 0;  // digits taken so far
    int high = 0;
    for (std::size_t at = begin; at < end && i / 2 < recordSize; ++at) {
        if (removed(text[at])) continue;
        if (i % 2 == 0) {
            high = HexDigitValue(text[at]);
        } else {
            // Non-digits count as -1; the sum wraps modulo 256 like the stored byte.
            record[i / 2] = static_cast<std::uint8_t>(high * 16 + HexDigitValue(text[at]));
        }
        ++i;
    }
    // An odd count leaves the last digit without its partner: the low digit is 0.
    if (n % 2 == 1 && i == n) record[n / 2] = static_cast<std::uint8_t>(high * 16);
}

std::size_t BuildProgramImage(const wxString& firmwareText, std::uint8_t* record, std::size_t recordSize,
                              ProgramImage& image) {
    image.fill(0xFF);
    std::uint8_t upperAddress = 0;
    std::size_t placed = 0;

    // Bytes past the lent buffer read as zero.
    auto at = [&](std::size_t i) -> std::uint8_t { return i < recordSize ? record[i] : 0; };

    // Every line is decoded, the last one too: a file without an end-of-file
    // record loses no data line.
    const std::vector<FirmwareLine> lines = SplitFirmwareLines(firmwareText);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::fill(record, record + std::min(RECORD_CLEAR_SIZE, recordSize), std::uint8_t{0});
        DecodeHexLine(lines[k].text, record, recordSize);

        const std::uint8_t length = at(0);
        const unsigned offset = at(1) * 256u + at(2);
        const std::uint8_t type = at(RECORD_TYPE_BYTE);

        if (type != RECORD_DATA) TraceRecord(k, length, offset, type);
        if (type == RECORD_END_OF_FILE) break;
        if (type == RECORD_EXTENDED_LINEAR_ADDRESS) {
            upperAddress = at(5);  // bits 23-16; bits 31-24 (byte 4) are ignored
            continue;
        }
        // Records starting below the image are dropped whole; bytes at 0x8000
        // and above are dropped.
        if (type != RECORD_DATA || upperAddress != 0 || offset < IMAGE_BASE) continue;
        for (std::size_t j = 0; j < length; ++j) {
            const std::size_t address = offset + j;
            const std::size_t source = RECORD_HEADER_SIZE + j;
            if (address >= IMAGE_END || source >= recordSize) break;
            image[address - IMAGE_BASE] = record[source];
            ++placed;
        }
    }
    return placed;
}
