#include "hex_reader.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include <algorithm>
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
int HexDigitValue(wxUniChar c) {
    const wxUniChar::value_type v = c.GetValue();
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
    // harmless character instead of making the whole conversion fail.
    wxString text;
    text.reserve(buffer.size());
    for (unsigned char byte : buffer) text += wxUniChar(static_cast<unsigned>(byte));
    firmwareText = text;
    return FirmwareReadResult::Read;
}

std::vector<FirmwareLine> SplitFirmwareLines(const wxString& firmwareText) {
    std::vector<FirmwareLine> lines;
    FirmwareLine current;
    current.number = 1;
    auto endLine = [&]() {
        if (!current.text.empty()) lines.push_back(current);
        current.text.clear();
        ++current.number;
    };
    const std::size_t length = firmwareText.length();
    for (std::size_t i = 0; i < length; ++i) {
        const wxUniChar c = firmwareText[i];
        if (c == '\r') {
            if (i + 1 < length && firmwareText[i + 1] == '\n') ++i;  // CR LF ends one line
            endLine();
        } else if (c == '\n') {
            endLine();
        } else {
            current.text += c;
        }
    }
    if (!current.text.empty()) lines.push_back(current);
    return lines;
}

wxString RecordCharacters(const wxString& line) {
    wxString characters;
    characters.reserve(line.length());
    for (wxUniChar c : line)
        if (c != ':' && c != '\n' && c != '\r') characters += c;
    // Blanks around the record are not part of it (an editor shows the same
    // record either way); blanks inside it are decoded like any other
    // character that is no digit.
    characters.Trim(false);
    characters.Trim(true);
    return characters;
}

void DecodeHexLine(const wxString& line, std::uint8_t* record, std::size_t recordSize) {
    const wxString digits = RecordCharacters(line);

    const std::size_t n = digits.length();
    std::fill(record, record + std::min(n / 2 + 1, recordSize), std::uint8_t{0});

    for (std::size_t i = 0; i < n && i / 2 < recordSize; i += 2) {
        const int high = HexDigitValue(digits[i]);
        const int low = i + 1 < n ? HexDigitValue(digits[i + 1]) : 0;
        // Non-digits count as -1; the sum wraps modulo 256 like the stored byte.
        record[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
    }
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
