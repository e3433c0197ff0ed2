// The settings file: any bytes in, twelve values out. Where the bytes are a
// plain file (below), the values must be those an independent reading of the
// file's rules gives; and the values written to a file and read again must
// come back the same.

#include "fuzz_support.h"
#include "logic/download_settings.h"

#include <wx/intl.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

bool Same(const DownloadSettings& a, const DownloadSettings& b) {
    return a.Overview == b.Overview && a.Technical == b.Technical && a.EventsAndFaults == b.EventsAndFaults &&
           a.DetailedSpeed == b.DetailedSpeed && a.CardDownload == b.CardDownload &&
           a.Activities == b.Activities && a.ActivitiesFormLast == b.ActivitiesFormLast &&
           a.ActivitiesStart == b.ActivitiesStart && a.ActivitiesEnd == b.ActivitiesEnd &&
           a.FileType == b.FileType && a.fileNameC == b.fileNameC && a.fileNameV == b.fileNameV;
}

// The keys of the group, in the file's order.
const char* const KEYS[] = {"Overview",      "Technical",  "EventsAndFaults",    "DetailedSpeed",
                            "CardDownload",  "Activities", "ActivitiesFormLast", "ActivitiesStart",
                            "ActivitiesEnd", "FileType",   "fileNameC",          "fileNameV"};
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
        for (const char* known : KEYS)
            if (SameIgnoringCase(key, known) && key != known) return false;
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
    s.Overview = on("Overview", true);
    s.Technical = on("Technical", true);
    s.EventsAndFaults = on("EventsAndFaults", true);
    s.DetailedSpeed = on("DetailedSpeed", true);
    s.CardDownload = on("CardDownload", false);
    s.Activities = on("Activities", true);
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
    std::fprintf(stderr, "%s: %d %d %d %d %d %d %d '%s' '%s' %u '%s' '%s'\n", what, s.Overview, s.Technical,
                 s.EventsAndFaults, s.DetailedSpeed, s.CardDownload, s.Activities,
                 static_cast<int>(s.ActivitiesFormLast), s.ActivitiesStart.utf8_str().data(),
                 s.ActivitiesEnd.utf8_str().data(), static_cast<unsigned>(s.FileType),
                 s.fileNameC.utf8_str().data(), s.fileNameV.utf8_str().data());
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
    LoadSettings(first, wxLANGUAGE_ENGLISH_US, input);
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
