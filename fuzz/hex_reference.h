#pragma once
// The firmware text read the plain way, one line string at a time, as the
// updater read it before its one-pass decoding: the fuzzers hold the
// updater's reader to the same image, the same damaged lines and the same
// end-of-file record as this slow and obvious version.

#include "logic/hex_file.h"

#include <wx/string.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace reference {

struct Line {
    wxString text;
    int index = 0;   // among the non-empty lines, from 0
    int number = 0;  // as an editor counts, from 1
};

// Every line feed and carriage return separates; empty lines are left out;
// CR LF ends one line.
inline std::vector<Line> SplitLines(const wxString& text) {
    std::vector<Line> lines;
    int number = 1;
    wxString current;
    auto endLine = [&]() {
        if (!current.empty()) lines.push_back({current, static_cast<int>(lines.size()), number});
        current.clear();
        ++number;
    };
    for (std::size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c != '\r' && c != '\n') {
            current += c;
            continue;
        }
        endLine();
        if (c == '\r' && i + 1 < text.length() && text[i + 1] == '\n') ++i;
    }
    endLine();
    return lines;
}

// What of a line is decoded: without ":", line feeds and carriage returns,
// and without the blanks around the record.
inline wxString RecordCharacters(const wxString& line) {
    wxString characters;
    for (const wxUniChar c : line)
        if (c != ':' && c != '\n' && c != '\r') characters += c;
    const wxString blanks = " \t\v\f";
    std::size_t first = 0, last = characters.length();
    while (first < last && blanks.Find(characters[first]) != wxNOT_FOUND) ++first;
    while (last > first && blanks.Find(characters[last - 1]) != wxNOT_FOUND) --last;
    return characters.Mid(first, last - first);
}

inline bool IsHexDigit(wxUniChar c) {
    return wxString("0123456789ABCDEFabcdef").Find(c) != wxNOT_FOUND;
}

// Hex digits only, as many as the length byte says (on the end-of-file
// record, at least as many), and a checksum that makes the sum zero.
inline bool IsSound(const wxString& characters, const std::uint8_t* record) {
    const std::size_t recordCharacters = 2 * (5 + record[0]);
    const bool endOfFile = record[RECORD_TYPE_BYTE] == RECORD_END_OF_FILE;
    if (endOfFile ? characters.length() < recordCharacters : characters.length() != recordCharacters)
        return false;
    for (std::size_t i = 0; i < recordCharacters; ++i)
        if (!IsHexDigit(characters[i])) return false;
    unsigned sum = 0;
    for (std::size_t i = 0; i < 5u + record[0]; ++i) sum += record[i];
    return (sum & 0xFF) == 0;
}

struct Check {
    int damagedLines = 0, firstDamagedLine = 0, soundLines = 0;
    bool endOfFileRecord = false;
};

inline Check CheckText(const wxString& text) {
    Check check;
    std::array<std::uint8_t, RECORD_BUFFER_SIZE> record{};
    for (const Line& line : SplitLines(text)) {
        if (RecordCharacters(line.text).empty()) continue;
        record.fill(0);
        DecodeHexLine(line.text, record.data(), record.size());
        if (IsSound(RecordCharacters(line.text), record.data()))
            ++check.soundLines;
        else if (check.damagedLines++ == 0)
            check.firstDamagedLine = line.number;
        if (record[RECORD_TYPE_BYTE] == RECORD_END_OF_FILE) {
            check.endOfFileRecord = true;
            break;
        }
    }
    return check;
}

// Each line decoded into the lent buffer in turn (the first 100 bytes
// cleared before each), until the end-of-file record or the last line.
inline std::size_t BuildImage(const wxString& text, std::uint8_t* record, std::size_t recordSize,
                              ProgramImage& image) {
    image.fill(0xFF);
    std::uint8_t upper = 0;
    std::size_t placed = 0;
    auto at = [&](std::size_t i) -> std::uint8_t { return i < recordSize ? record[i] : 0; };
    for (const Line& line : SplitLines(text)) {
        std::fill(record, record + std::min<std::size_t>(100, recordSize), std::uint8_t{0});
        DecodeHexLine(line.text, record, recordSize);
        const std::uint8_t length = at(0), type = at(3);
        const unsigned offset = at(1) * 256u + at(2);
        if (type == 1) break;
        if (type == 4) {
            upper = at(5);
            continue;
        }
        if (type != 0 || upper != 0 || offset < IMAGE_BASE) continue;
        for (std::size_t j = 0; j < length && offset + j < IMAGE_BASE + IMAGE_SIZE && 4 + j < recordSize;
             ++j) {
            image[offset + j - IMAGE_BASE] = record[4 + j];
            ++placed;
        }
    }
    return placed;
}

}  // namespace reference
