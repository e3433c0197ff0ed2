#include "hex_file.h"

#include "base/whole_file.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

const char* const RecordTypeNames[6] = {"Data record", "EOF", "ESAR", "SSAR", "ELAR", "SLAR"};

namespace {

constexpr std::uint8_t RECORD_DATA = 0;
constexpr std::uint8_t RECORD_EXTENDED_LINEAR_ADDRESS = 4;

// Bytes cleared before each line is decoded, on top of what the decoder clears.
constexpr std::size_t RECORD_CLEAR_SIZE = 100;
constexpr std::size_t RECORD_HEADER_SIZE = 4;  // length, offset high, offset low, type

constexpr std::uint32_t IMAGE_END = IMAGE_BASE + IMAGE_SIZE;  // 0x8000

// Position of each character code below 256 in "0123456789ABCDEF" (lower
// case accepted), -1 for any other character.
struct HexDigitTable {
    std::int8_t value[256];
    constexpr HexDigitTable() : value() {
        for (int c = 0; c < 256; ++c) value[c] = -1;
        for (int d = 0; d < 10; ++d) value['0' + d] = static_cast<std::int8_t>(d);
        for (int d = 0; d < 6; ++d) {
            value['A' + d] = static_cast<std::int8_t>(10 + d);
            value['a' + d] = static_cast<std::int8_t>(10 + d);
        }
    }
};
constexpr HexDigitTable HEX_DIGITS;

int HexDigitValue(wchar_t c) {
    const auto code = static_cast<std::uint32_t>(c);
    return code < 256 ? HEX_DIGITS.value[code] : -1;
}
int HexDigitValue(unsigned char c) {
    return HEX_DIGITS.value[c];
}

// Characters the decoder leaves out wherever they stand.
template <typename Char>
bool IsRemoved(Char c) {
    return c == ':' || c == '\n' || c == '\r';
}

// Characters around a record that are not part of it (an editor shows the
// same record either way); blanks inside it are decoded like any other
// character that is no digit.
template <typename Char>
bool IsOutsideRecord(Char c) {
    return IsRemoved(c) || c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

struct LineCharacters {
    std::size_t count = 0;          // record characters: the line less what is left out
    std::size_t firstNonDigit = 0;  // among them; `count` when all are hex digits
};

// Decodes the characters text[0, length) into `record`, never past
// `recordSize` bytes: clears the first count / 2 + 1 bytes and stores each
// pair of digits, the last digit of an odd count with a low digit of 0.
// `Char` is wchar_t for text, unsigned char for a file's bytes (one
// character per byte).
template <typename Char>
LineCharacters DecodeCharacters(const Char* text, std::size_t length, std::uint8_t* record,
                                std::size_t recordSize) {
    std::size_t begin = 0, end = length;
    while (begin < end && IsOutsideRecord(text[begin])) ++begin;
    while (end > begin && IsOutsideRecord(text[end - 1])) --end;

    LineCharacters line;
    line.firstNonDigit = SIZE_MAX;
    std::size_t i = 0;  // record characters so far
    int high = 0;
    for (std::size_t at = begin; at < end; ++at) {
        const Char c = text[at];
        if (IsRemoved(c)) continue;
        const int value = HexDigitValue(c);
        if (value < 0 && line.firstNonDigit == SIZE_MAX) line.firstNonDigit = i;
        if (i / 2 < recordSize) {
            // Non-digits count as -1; the sum wraps modulo 256 like the stored byte.
            if (i % 2 == 0)
                high = value;
            else
                record[i / 2] = static_cast<std::uint8_t>(high * 16 + value);
        }
        ++i;
    }
    line.count = i;
    if (line.firstNonDigit == SIZE_MAX) line.firstNonDigit = i;

    // The pairs stored above, then zeros up to count / 2 + 1 bytes.
    const std::size_t pairs = std::min(i / 2, recordSize);
    std::fill(record + pairs, record + std::min(i / 2 + 1, recordSize), std::uint8_t{0});
    // An odd count leaves the last digit without its partner: the low digit is 0.
    if (i % 2 == 1 && i / 2 < recordSize) record[i / 2] = static_cast<std::uint8_t>(high * 16);
    return line;
}

constexpr std::size_t RECORD_FRAME_BYTES = 5;  // length, offset (2), type, checksum

// Whether a decoded line is a sound record: hex digits only, as many as its
// length byte says, and a checksum that makes the sum of its bytes zero. On
// the end-of-file record only the record itself is looked at; what follows
// it on the line (a Ctrl-Z) is after the end. `record` holds at least the
// 260 bytes of the longest record.
bool IsSoundRecord(const LineCharacters& line, const std::uint8_t* record) {
    const std::size_t length = record[0];
    const std::size_t recordCharacters = 2 * (RECORD_FRAME_BYTES + length);
    const bool endOfFile = record[RECORD_TYPE_BYTE] == RECORD_END_OF_FILE;
    if (endOfFile ? line.count < recordCharacters : line.count != recordCharacters) return false;
    if (line.firstNonDigit < recordCharacters) return false;
    unsigned sum = 0;
    for (std::size_t i = 0; i < RECORD_FRAME_BYTES + length; ++i) sum += record[i];
    return (sum & 0xFF) == 0;
}

wxString RecordTypeName(std::uint8_t type) {
    if (type < sizeof(RecordTypeNames) / sizeof(RecordTypeNames[0])) return RecordTypeNames[type];
    return "Unknown";
}

// A status message, as wxLogStatus sends it (no frame named): wxLogGeneric is
// the base library's way, so the logic needs nothing of the GUI part.
void TraceRecord(std::size_t lineNumber, std::uint8_t length, unsigned offset, std::uint8_t type) {
    wxLogGeneric(wxLOG_Status, "#%06d:     RECLEN:%d OFFSET: 0x%04X TYPE: 0x%02X (%s)",
                 static_cast<int>(lineNumber), static_cast<int>(length), offset, static_cast<unsigned>(type),
                 RecordTypeName(type));
}

}  // namespace

FirmwareReadResult ReadFirmwareBytes(const wxString& path, std::size_t sizeLimit, std::string& bytes) {
    // Read to the end instead of trusting the reported length, which is
    // meaningless for anything but a regular file (a pipe, a device); stop as
    // soon as the content is longer than any firmware file can be.
    switch (ReadWholeFile(path, sizeLimit, bytes, FileKinds::AnyStream).status) {
        case WholeFileStatus::Read:
            return FirmwareReadResult::Read;
        case WholeFileStatus::TooLarge:
            return FirmwareReadResult::TooLarge;
        default:
            // The caller tells the user.
            return FirmwareReadResult::Unreadable;
    }
}

FirmwareReadResult ReadFirmwareFile(const wxString& path, std::size_t sizeLimit, wxString& firmwareText) {
    std::string bytes;
    const FirmwareReadResult result = ReadFirmwareBytes(path, sizeLimit, bytes);
    if (result != FirmwareReadResult::Read) return result;
    // One character per byte (ISO-8859-1): a stray non-ASCII byte stays one
    // harmless character instead of making the whole conversion fail. The
    // first 256 character codes are those of ISO-8859-1, so each byte widens
    // to its character, all in one go (not one toolkit character at a time).
    const auto* const first = reinterpret_cast<const unsigned char*>(bytes.data());
    firmwareText = wxString(std::wstring(first, first + bytes.size()));
    return FirmwareReadResult::Read;
}

void DecodeHexLine(const wxString& line, std::uint8_t* record, std::size_t recordSize) {
    // (a pointer into the string itself where the toolkit keeps wide text)
    const auto wide = line.wc_str();
    DecodeCharacters<wchar_t>(wide, line.length(), record, recordSize);
}

namespace {

// The characters are walked in place and no line becomes a string of its
// own: through the toolkit's string, character by character and line by
// line, this pass cost more than the rest of the update's work with the file.
template <typename Char>
void DecodeFirmwareCharacters(const Char* text, std::size_t length, DecodedFirmware& decoded) {
    decoded.lines.clear();
    decoded.bytes.clear();
    decoded.endOfFileRecord = false;
    // A line keeps at most half its characters, rounded up.
    decoded.bytes.reserve(length / 2 + 1);

    std::uint8_t record[RECORD_BUFFER_SIZE];
    std::uint32_t index = 0, number = 1;
    std::size_t start = 0;
    while (start <= length) {
        std::size_t end = start;
        while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
        const std::size_t next =
            end + (end + 1 < length && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);

        if (end > start) {
            // Header bytes a short line leaves undecoded read as zero.
            std::fill(record, record + RECORD_FRAME_BYTES, std::uint8_t{0});
            const LineCharacters characters =
                DecodeCharacters(text + start, end - start, record, sizeof record);
            if (characters.count > 0) {  // more than blanks: a line the check and the image look at
                DecodedLine line;
                line.index = index;
                line.number = number;
                line.firstByte = static_cast<std::uint32_t>(decoded.bytes.size());
                line.decodedBytes =
                    static_cast<std::uint16_t>(std::min((characters.count + 1) / 2, RECORD_USED_BYTES));
                line.clearedBytes =
                    static_cast<std::uint16_t>(std::min(characters.count / 2 + 1, RECORD_USED_BYTES));
                line.sound = IsSoundRecord(characters, record);
                decoded.bytes.insert(decoded.bytes.end(), record, record + line.decodedBytes);
                decoded.lines.push_back(line);
                if (record[RECORD_TYPE_BYTE] == RECORD_END_OF_FILE) {
                    decoded.endOfFileRecord = true;
                    return;
                }
            }
            ++index;
        }
        ++number;
        start = next;
    }
}

}  // namespace

void DecodeFirmwareText(const wxString& firmwareText, DecodedFirmware& decoded) {
    // (a pointer into the string itself where the toolkit keeps wide text)
    const auto wide = firmwareText.wc_str();
    DecodeFirmwareCharacters<wchar_t>(wide, firmwareText.length(), decoded);
}

void DecodeFirmwareBytes(const std::string& bytes, DecodedFirmware& decoded) {
    DecodeFirmwareCharacters(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), decoded);
}

std::size_t BuildProgramImage(const DecodedFirmware& decoded, std::uint8_t* record, std::size_t recordSize,
                              ProgramImage& image) {
    image.fill(0xFF);
    std::uint8_t upperAddress = 0;
    std::size_t placed = 0;

    // Bytes past the lent buffer read as zero.
    auto at = [&](std::size_t i) -> std::uint8_t { return i < recordSize ? record[i] : 0; };

    // Every kept line is decoded into the buffer again from its bytes, the
    // last one too: a file without an end-of-file record loses no data line.
    // Bytes that its decoding leaves alone keep what earlier lines put there.
    for (const DecodedLine& line : decoded.lines) {
        std::fill(record, record + std::min(RECORD_CLEAR_SIZE, recordSize), std::uint8_t{0});
        std::fill(record, record + std::min<std::size_t>(line.clearedBytes, recordSize), std::uint8_t{0});
        const std::uint8_t* const bytes = decoded.bytes.data() + line.firstByte;
        std::copy(bytes, bytes + std::min<std::size_t>(line.decodedBytes, recordSize), record);

        const std::uint8_t length = at(0);
        const unsigned offset = at(1) * 256u + at(2);
        const std::uint8_t type = at(RECORD_TYPE_BYTE);

        if (type != RECORD_DATA) TraceRecord(line.index, length, offset, type);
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

// ---- The check ---------------------------------------------------------------

namespace {

FirmwareFileCheck CheckDecoded(const DecodedFirmware& decoded) {
    FirmwareFileCheck check;
    for (const DecodedLine& line : decoded.lines) {
        if (line.sound) {
            ++check.soundLines;
        } else if (check.damagedLines++ == 0) {
            check.firstDamagedLine = static_cast<int>(line.number);
        }
    }
    check.endOfFileRecord = decoded.endOfFileRecord;

    // A binary file, or text that holds no records, is not a damaged HEX
    // file: asking would only invite stray bytes onto the device.
    if (check.soundLines == 0 || check.damagedLines > check.soundLines)
        check.status = FirmwareFileStatus::NotHex;
    else if (check.damagedLines > 0 || !check.endOfFileRecord)
        check.status = FirmwareFileStatus::Damaged;
    else
        check.status = FirmwareFileStatus::Clean;
    return check;
}

}  // namespace

FirmwareFileCheck CheckFirmwareText(const wxString& firmwareText, DecodedFirmware& decoded) {
    DecodeFirmwareText(firmwareText, decoded);
    return CheckDecoded(decoded);
}

FirmwareFileCheck CheckFirmwareFile(const wxString& path, DecodedFirmware& decoded) {
    FirmwareFileCheck check;
    std::string bytes;
    switch (ReadFirmwareBytes(path, FIRMWARE_FILE_SIZE_LIMIT, bytes)) {
        case FirmwareReadResult::Read:
            DecodeFirmwareBytes(bytes, decoded);
            return CheckDecoded(decoded);
        case FirmwareReadResult::TooLarge:
            check.status = FirmwareFileStatus::TooLarge;
            return check;
        case FirmwareReadResult::Unreadable:
            break;
    }
    check.status = FirmwareFileStatus::Unreadable;
    return check;
}

wxString DamagedFirmwareQuestion(const FirmwareFileCheck& check) {
    if (check.damagedLines == 0)
        return _("The firmware file has no end-of-file record: it may be cut off!\nUpdate anyway?");
    if (!check.endOfFileRecord) {
        if (check.damagedLines == 1)
            return wxString::Format(
                _("The firmware file is damaged at line %d and has no end-of-file record: "
                  "it may be cut off!\nUpdate anyway?"),
                check.firstDamagedLine);
        return wxString::Format(
            _("The firmware file is damaged: %d lines, the first at line %d, and it has no "
              "end-of-file record: it may be cut off!\nUpdate anyway?"),
            check.damagedLines, check.firstDamagedLine);
    }
    if (check.damagedLines == 1)
        return wxString::Format(_("The firmware file is damaged at line %d!\nUpdate anyway?"),
                                check.firstDamagedLine);
    return wxString::Format(
        _("The firmware file is damaged: %d lines, the first at line %d!\nUpdate anyway?"),
        check.damagedLines, check.firstDamagedLine);
}

wxString FirmwareNotHexMessage(const wxString& path) {
    return wxString::Format(_("The firmware file is not an Intel HEX file:\n%s"), path);
}

wxString FirmwareTooLargeMessage(const wxString& path) {
    return wxString::Format(_("The firmware file is too large (more than %d MB):\n%s"),
                            static_cast<int>(FIRMWARE_FILE_SIZE_LIMIT / (1024 * 1024)), path);
}

wxString FirmwareUnreadableMessage(const wxString& path) {
    return wxString::Format(_("Cannot open the firmware file:\n%s"), path);
}

wxString NoProgramDataMessage(const wxString& firmwarePath) {
    return wxString::Format(_("The firmware file holds no program data for addresses 0x0700-0x7FFF:\n%s"),
                            firmwarePath);
}

// ---- Images compared and written ----------------------------------------------

std::size_t FirstDifference(const ProgramImage& expected, const ProgramImage& readBack) {
    const auto difference = std::mismatch(expected.begin(), expected.end(), readBack.begin());
    return static_cast<std::size_t>(difference.first - expected.begin());
}

namespace {

constexpr std::size_t HEX_ROW_SIZE = 16;

// One record: ":", length, address, type, data, checksum (two's complement
// of the sum of all the bytes before it).
void AppendRecord(std::string& out, std::uint8_t type, std::uint16_t address, const std::uint8_t* data,
                  std::size_t count) {
    char hex[3];
    unsigned sum = 0;
    auto appendByte = [&](unsigned byte) {
        std::snprintf(hex, sizeof hex, "%02X", byte & 0xFF);
        out += hex;
        sum += byte;
    };
    out += ':';
    appendByte(static_cast<unsigned>(count));
    appendByte(address >> 8);
    appendByte(address & 0xFF);
    appendByte(type);
    for (std::size_t i = 0; i < count; ++i) appendByte(data[i]);
    appendByte((0x100 - (sum & 0xFF)) & 0xFF);
    out += "\r\n";
}

}  // namespace

std::string ProgramImageHexText(const ProgramImage& image) {
    std::string out;
    out.reserve((IMAGE_SIZE / HEX_ROW_SIZE + 2) * (11 + 2 * HEX_ROW_SIZE + 2));

    const std::uint8_t upperAddress[2] = {0, 0};  // every address lies below 0x10000
    AppendRecord(out, RECORD_EXTENDED_LINEAR_ADDRESS, 0, upperAddress, sizeof upperAddress);
    for (std::size_t offset = 0; offset < IMAGE_SIZE; offset += HEX_ROW_SIZE)
        AppendRecord(out, RECORD_DATA, static_cast<std::uint16_t>(IMAGE_BASE + offset), image.data() + offset,
                     HEX_ROW_SIZE);
    AppendRecord(out, RECORD_END_OF_FILE, 0, nullptr, 0);
    return out;
}
