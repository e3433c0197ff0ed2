// The settings file: any bytes in, twelve values out. Where the bytes are a
// plain file (below), the values must be those an independent reading of the
// file's rules gives; for any bytes, the texts read and the reports must be
// those of the toolkit's own parse; and the values written to a file and read
// again must come back the same.

#include "fuzz_support.h"
#include "logic/download_settings.h"
#include "toolkit_settings_reading.h"

#include <wx/convauto.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

bool Same(const DownloadSettings& a, const DownloadSettings& b) {
    for (const SwitchKey& key : SWITCH_KEYS)
        if (a.*key.member != b.*key.member) return false;
    return a.ActivitiesFormLast == b.ActivitiesFormLast && a.ActivitiesStart == b.ActivitiesStart &&
           a.ActivitiesEnd == b.ActivitiesEnd && a.FileType == b.FileType && a.fileNameC == b.fileNameC &&
           a.fileNameV == b.fileNameV;
}

// The keys of the group besides the switches, in the file's order.
const char* const OTHER_KEYS[] = {"ActivitiesFormLast", "ActivitiesStart", "ActivitiesEnd",
                                  "FileType",           "fileNameC",       "fileNameV"};
const char GROUP[] = "VUDownload";

bool IsName(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsKnownKeyOtherwiseSpelt(const std::string& key) {
    for (const SwitchKey& known : SWITCH_KEYS)
        if (SameIgnoringCase(key, known.key) && key != known.key) return true;
    for (const char* known : OTHER_KEYS)
        if (SameIgnoringCase(key, known) && key != known) return true;
    return false;
}

// A value needing none of the format's quoting or escaping: printable ASCII
// without a backslash, a quote, a comment sign, "=" or brackets, and no blank
// at either end.
bool IsPlainValue(const std::string& value) {
    for (char c : value)
        if (c < 0x20 || c > 0x7E || std::string("\\\";#=[]").find(c) != std::string::npos) return false;
    return value.empty() || (value.front() != ' ' && value.back() != ' ');
}

// Reads `bytes` as a plain settings file: lines (ended by LF, CR LF or CR)
// that are empty, comments (";" or "#" first), group lines "[Name]" or
// "Key=Value" lines with plain names and values; every group once, every key
// once in its group, the group and its keys spelt exactly. Puts the values of
// the group's keys into `values`. False for any other text: what the format
// makes of it (quoting, escapes, repeated names, other encodings) is not
// read here.
bool ReadPlainFile(const std::string& bytes, std::map<std::string, std::string>& values) {
    std::vector<std::string> groups;
    std::string group;  // "" before the first group line
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", i);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(i, end - i);
        i = end +
            (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n'
                 ? 2
                 : 1);
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            for (char c : line)
                if (c < 0x20 || c > 0x7E) return false;
            continue;
        }
        if (line.front() == '[') {
            if (line.back() != ']') return false;
            group = line.substr(1, line.size() - 2);
            if (!IsName(group)) return false;
            for (const std::string& seen : groups)
                if (SameIgnoringCase(seen, group)) return false;
            if (SameIgnoringCase(group, GROUP) && group != GROUP) return false;
            groups.push_back(group);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) return false;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (!IsName(key) || !IsPlainValue(value)) return false;
        if (group != GROUP) continue;
        for (const auto& [seen, unused] : values)
            if (SameIgnoringCase(seen, key)) return false;
        if (IsKnownKeyOtherwiseSpelt(key)) return false;
        values[key] = value;
    }
    return true;
}

// A value as a decimal integer: digits with an optional sign.
bool DecimalNumber(const std::string& text, long long& number) {
    std::size_t digits = text.size() - (!text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0);
    if (digits == 0 || digits > 18) return false;
    for (std::size_t k = text.size() - digits; k < text.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
    number = std::strtoll(text.c_str(), nullptr, 10);
    return true;
}

// The settings the file's rules give for the group's values: a switch is on
// for a number other than 0; a number outside its type, or no number at all,
// gives the key's default, as a missing key does; texts as written.
DownloadSettings ExpectedSettings(const std::map<std::string, std::string>& values) {
    const auto text = [&values](const char* key, const char* fallback) {
        const auto found = values.find(key);
        return wxString(found == values.end() ? fallback : found->second.c_str());
    };
    const auto number = [&values](const char* key, long long low, long long high, long long fallback) {
        const auto found = values.find(key);
        long long n = 0;
        if (found == values.end() || !DecimalNumber(found->second, n) || n < low || n > high) return fallback;
        return n;
    };
    const auto on = [&number](const char* key, bool fallback) {
        return number(key, -999999999999999999LL, 999999999999999999LL, fallback ? 1 : 0) != 0;
    };
    DownloadSettings s;
    for (const SwitchKey& key : SWITCH_KEYS) s.*key.member = on(key.key, key.byDefault);
    s.ActivitiesFormLast =
        static_cast<std::int32_t>(number("ActivitiesFormLast", -2147483648LL, 2147483647LL, 2));
    s.ActivitiesStart = text("ActivitiesStart", "");
    s.ActivitiesEnd = text("ActivitiesEnd", "90");
    s.FileType = static_cast<std::uint8_t>(number("FileType", 0, 255, 0));
    // The templates' defaults for a system language outside the presets' table.
    s.fileNameC = text("fileNameC", "cn_f_s_dt.DDD");
    s.fileNameV = text("fileNameV", "cr_dt.DDD");
    return s;
}

void Print(const char* what, const DownloadSettings& s) {
    std::fprintf(stderr, "%s:", what);
    for (const SwitchKey& key : SWITCH_KEYS) std::fprintf(stderr, " %d", s.*key.member ? 1 : 0);
    std::fprintf(stderr, " %d '%s' '%s' %u '%s' '%s'\n", static_cast<int>(s.ActivitiesFormLast),
                 s.ActivitiesStart.utf8_str().data(), s.ActivitiesEnd.utf8_str().data(),
                 static_cast<unsigned>(s.FileType), s.fileNameC.utf8_str().data(),
                 s.fileNameV.utf8_str().data());
}

// The toolkit's own parse is tried line by line: kept to inputs of a size
// that stays quick.
constexpr std::size_t TOOLKIT_COMPARED_SIZE = 4096;

// Whether the lines plintar reports as left out, found on the bytes, are the
// lines the toolkit sees: not where a NUL byte ends the text for the toolkit,
// a byte-order mark makes it UTF-16 or UTF-32, or the toolkit cannot decode
// it at all.
bool ToolkitSeesTheLines(const std::string& bytes) {
    if (bytes.find('\0') != std::string::npos || bytes.compare(0, 2, "\xFE\xFF") == 0 ||
        bytes.compare(0, 2, "\xFF\xFE") == 0)
        return false;
    std::size_t length = 0;
    const wxWCharBuffer text =
        wxConvAuto(wxFONTENCODING_ISO8859_1).cMB2WC(bytes.c_str(), bytes.size() + 1, &length);
    return text && (length > 0 || bytes.empty());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartToolkitForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const wxString input =
        WriteScratchFile("config.ini", std::string(reinterpret_cast<const char*>(data), size));
    DownloadSettings first;
    ToolkitReports reports;
    {
        HeldLog log;
        LoadSettings(first, wxLANGUAGE_ENGLISH_US, input);
        reports = log.held;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size <= TOOLKIT_COMPARED_SIZE && ToolkitSeesTheLines(bytes)) {
        const ToolkitReading expected = ReadByToolkitAlone(bytes, input);
        if (first.ActivitiesStart != expected.activitiesStart ||
            first.ActivitiesEnd != expected.activitiesEnd || first.fileNameC != expected.fileNameC ||
            first.fileNameV != expected.fileNameV)
            FuzzFailure("the texts read differ from the toolkit's own parse");
        if (reports != expected.reports) {
            for (const auto& [level, text] : reports)
                std::fprintf(stderr, "read     %lu %s\n", level, text.c_str());
            for (const auto& [level, text] : expected.reports)
                std::fprintf(stderr, "expected %lu %s\n", level, text.c_str());
            FuzzFailure("the reports differ from the toolkit's own parse");
        }
    }
    std::map<std::string, std::string> values;
    if (ReadPlainFile(std::string(reinterpret_cast<const char*>(data), size), values)) {
        const DownloadSettings expected = ExpectedSettings(values);
        if (!Same(first, expected)) {
            Print("read    ", first);
            Print("expected", expected);
            FuzzFailure("the settings read differ from what the file's rules give");
        }
    }

    const wxString copy = WriteScratchFile("copy.ini", std::string());
    if (!WriteSettingsFile(first, copy)) FuzzFailure("the settings could not be written");
    DownloadSettings second;
    LoadSettings(second, wxLANGUAGE_ENGLISH_US, copy);
    if (!Same(first, second)) FuzzFailure("the settings read back differ from those written");
    return 0;
}
