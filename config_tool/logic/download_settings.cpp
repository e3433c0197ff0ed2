#include "download_settings.h"

#include "file_replace.h"
#include "naming_presets.h"
#include "settings_text_reader.h"

#include "base/whole_file.h"

#include <wx/convauto.h>
#include <wx/file.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

const char SETTINGS_FILE_NAME[] = "config.ini";
const char GROUP[] = "VUDownload";

// Defaults for keys that are missing or unreadable (the switches' are in
// SWITCH_KEYS).
constexpr std::int32_t DEFAULT_ACTIVITIES_FORM_LAST = NumberOfDays;
const char DEFAULT_ACTIVITIES_END[] = "90";
constexpr std::uint8_t DEFAULT_FILE_TYPE = 0;

wxString KeyPath(const char* key) {
    return wxString(GROUP) + "/" + key;
}

// Reads the whole file; false when it cannot be read, which goes to the
// toolkit's error log. A pipe, a device, a socket or a folder is not read:
// opened without waiting (a pipe with no writer), then looked at.
bool ReadFileBytes(const wxString& path, std::string& bytes) {
    const WholeFileRead read = ReadWholeFile(path, std::numeric_limits<std::size_t>::max(), bytes);
    switch (read.status) {
        case WholeFileStatus::Read:
            return true;
        case WholeFileStatus::DanglingLink:
            wxLogError(_("Could not read the file '%s': it is a symbolic link to something that does not "
                         "exist."),
                       path);
            break;
        case WholeFileStatus::NotRegular:
            wxLogError(_("Could not read the file '%s': it is not a regular file."), path);
            break;
        default:  // in the toolkit's words, as when it reads the file itself
            LogToolkitReadError(path, read);
            break;
    }
    return false;
}

// While the toolkit parses the file's text, holds back what it logs, so that
// the reports can name the file: parsed from memory, the text has no name
// and the toolkit calls it ''. Released in the order logged, at the same
// levels, through the log target that was active before.
class ParseReports : public wxLog {
public:
    ParseReports() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~ParseReports() override { Restore(); }

    // Drops what was held so far.
    void Discard() { m_records.clear(); }
    std::size_t Held() const { return m_records.size(); }
    // The reports held from the `first` on go before the others.
    void MoveToFront(std::size_t first) {
        std::rotate(m_records.begin(), m_records.begin() + static_cast<std::ptrdiff_t>(first),
                    m_records.end());
    }

    void Release(const wxString& fileName) {
        Restore();
        for (const Record& record : m_records)
            wxLog::OnLog(record.level, Named(record.text, fileName), record.info);
        m_records.clear();
    }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override {
        m_records.push_back({level, msg, info});
    }

private:
    struct Record {
        wxLogLevel level;
        wxString text;
        wxLogRecordInfo info;
    };

    // "file '', line 3: '=' expected." becomes "file 'config.ini', line 3: ...".
    static wxString Named(const wxString& text, const wxString& fileName) {
        wxString rest;
        return text.StartsWith("file ''", &rest) ? "file '" + fileName + "'" + rest : text;
    }

    void Restore() {
        if (wxLog::GetActiveTarget() == this) wxLog::SetActiveTarget(m_previous);
    }

    wxLog* m_previous;
    std::vector<Record> m_records;
};

// Blanks the toolkit skips at the start of a line.
bool IsLeadingBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// A line whose key is empty ("=5") makes the toolkit's parser fail an
// assertion. Such lines become comments (the line count stays the same, so
// the toolkit's reports keep their line numbers); their numbers, counted
// from 1, go to `lines`. Line ends are those the toolkit knows: LF, CR LF, CR.
std::string WithoutNamelessKeys(const std::string& bytes, std::vector<std::size_t>& lines) {
    static const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
    std::string text;
    text.reserve(bytes.size() + 8);
    std::size_t i = bytes.compare(0, 3, BYTE_ORDER_MARK) == 0 ? 3 : 0;
    text.append(bytes, 0, i);
    for (std::size_t line = 1; i < bytes.size(); ++line) {
        std::size_t end = i;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        std::size_t first = i;
        while (first < end && IsLeadingBlank(bytes[first])) ++first;
        if (first < end && bytes[first] == '=') {
            text += ';';
            lines.push_back(line);
        }
        std::size_t next = end < bytes.size() ? end + 1 : end;  // past the line end
        if (next < bytes.size() && bytes[end] == '\r' && bytes[next] == '\n') ++next;
        text.append(bytes, i, next - i);
        i = next;
    }
    return text;
}

// Catches the toolkit's assertions while it is alive, so that a line the
// parser cannot take is found instead of stopping the program.
class AssertionCatcher {
public:
    AssertionCatcher() : m_previous(wxSetAssertHandler(&AssertionCatcher::Caught)) { failed = false; }
    ~AssertionCatcher() { wxSetAssertHandler(m_previous); }
    bool Failed() const { return failed; }

private:
    static void Caught(const wxString&, int, const wxString&, const wxString&, const wxString&) {
        failed = true;
    }
    static inline bool failed = false;
    wxAssertHandler_t m_previous;
};

// Takes the reports of a trial parse and drops them (the real parse reports
// what it finds). Not wxLogNull: that skips the very calls that assert.
class DroppedReports : public wxLog {
public:
    DroppedReports() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~DroppedReports() override { wxLog::SetActiveTarget(m_previous); }

protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override {}

private:
    wxLog* m_previous;
};

bool ParsesWithoutAssertion(const std::string& text) {
    DroppedReports dropped;
    AssertionCatcher catcher;
    wxMemoryInputStream stream(text.data(), text.size());
    wxFileConfig config(stream, wxConvAuto(wxFONTENCODING_ISO8859_1));
    return !catcher.Failed();
}

// A line of a text: where it starts and where the next one starts.
struct TextLine {
    std::size_t begin;
    std::size_t next;
};

std::vector<TextLine> LinesOf(const std::string& text, std::size_t from) {
    std::vector<TextLine> lines;
    for (std::size_t i = from; i < text.size();) {
        std::size_t end = i;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        std::size_t next = end < text.size() ? end + 1 : end;  // past the line end
        if (next < text.size() && text[end] == '\r' && text[next] == '\n') ++next;
        lines.push_back({i, next});
        i = next;
    }
    return lines;
}

bool IsGroupHeader(const std::string& text, const TextLine& line) {
    std::size_t first = line.begin;
    while (first < line.next && IsLeadingBlank(text[first])) ++first;
    return first < line.next && text[first] == '[';
}

// Lines the parser takes or refuses whatever came before them (keys,
// comments): tried together, and halved where the toolkit objects, so that
// a text with few such lines costs about one parse.
void MarkRefusedAlone(const std::string& text, const std::vector<TextLine>& lines,
                      const std::vector<std::size_t>& candidates, std::size_t from, std::size_t to,
                      std::vector<bool>& refused) {
    if (from >= to) return;
    std::string part;
    for (std::size_t k = from; k < to; ++k) {
        const TextLine& line = lines[candidates[k]];
        part.append(text, line.begin, line.next - line.begin);
        if (line.next == line.begin || (text[line.next - 1] != '\n' && text[line.next - 1] != '\r'))
            part += '\n';
    }
    if (ParsesWithoutAssertion(part)) return;
    if (to - from == 1) {
        refused[candidates[from]] = true;
        return;
    }
    const std::size_t middle = from + (to - from) / 2;
    MarkRefusedAlone(text, lines, candidates, from, middle, refused);
    MarkRefusedAlone(text, lines, candidates, middle, to, refused);
}

// The group a header line makes current, by the toolkit's reading of it
// (its path, "" for the root); false when the line upsets the parser alone.
bool GroupOfHeader(const std::string& header, wxString& path) {
    DroppedReports dropped;
    AssertionCatcher catcher;
    const std::string line = header + "\n";
    wxMemoryInputStream stream(line.data(), line.size());
    wxFileConfig config(stream, wxConvAuto(wxFONTENCODING_ISO8859_1));
    if (catcher.Failed()) return false;
    // One header makes one chain of groups; the last of them is its group.
    path.clear();
    wxString name;
    long index = 0;
    config.SetPath("/");
    while (config.GetFirstGroup(name, index)) {
        path += "/" + name;
        config.SetPath(path);
    }
    return !catcher.Failed();
}

// The lines as WithoutUnparsableLines finds them, by what makes the parser
// fail: a line that does so alone (text after a value's closing quote), or a
// header of a group that already had one. Each line is looked at once.
std::vector<bool> RefusedLines(const std::string& text, const std::vector<TextLine>& lines) {
    std::vector<bool> refused(lines.size(), false);
    // Lines alike get one verdict: a file of one group repeated costs the
    // parse of one group.
    std::vector<std::size_t> others;
    std::vector<std::size_t> sameAs(lines.size());
    std::unordered_map<std::string, std::size_t> firstOf;
    std::map<std::string, std::pair<bool, wxString>> headers;  // a header's text: parsed alone, its group
    std::set<wxString> groupsWithHeader;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::size_t end = lines[i].next;
        while (end > lines[i].begin && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
        std::string content = text.substr(lines[i].begin, end - lines[i].begin);
        if (!IsGroupHeader(text, lines[i])) {
            const auto first = firstOf.emplace(std::move(content), i);
            sameAs[i] = first.first->second;
            if (first.second) others.push_back(i);
            continue;
        }
        auto known = headers.find(content);
        if (known == headers.end()) {
            wxString group;
            const bool parsed = GroupOfHeader(content, group);
            known = headers.emplace(content, std::make_pair(parsed, group)).first;
        }
        const bool parsed = known->second.first;
        const wxString& group = known->second.second;
        // The toolkit takes "[a]" for the group "[A]" made.
        if (!parsed || (!group.empty() && !groupsWithHeader.insert(group.Lower()).second)) refused[i] = true;
    }
    MarkRefusedAlone(text, lines, others, 0, others.size(), refused);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!IsGroupHeader(text, lines[i])) refused[i] = refused[sameAs[i]];
    return refused;
}

// Lines that make the toolkit's parser fail an assertion (a repeated group
// header, text after a value's closing quote, ...) become comments; their
// numbers, counted from 1, go to `lines`. Each line is looked at once: the
// parse of the result is to show that nothing was missed.
std::string WithoutUnparsableLines(const std::string& text, std::vector<std::size_t>& lines) {
    static const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
    const std::size_t start = text.compare(0, 3, BYTE_ORDER_MARK) == 0 ? 3 : 0;
    const std::vector<TextLine> textLines = LinesOf(text, start);
    const std::vector<bool> refused = RefusedLines(text, textLines);
    std::string accepted = text.substr(0, start);
    accepted.reserve(text.size() + 64);
    for (std::size_t i = 0; i < textLines.size(); ++i) {
        if (refused[i]) {
            accepted += ';';
            lines.push_back(i + 1);
        }
        accepted.append(text, textLines[i].begin, textLines[i].next - textLines[i].begin);
    }
    return accepted;
}

// The same found the slow way, for a case of the toolkit's not foreseen
// above: each line added to those taken so far is kept when the toolkit
// still parses them.
std::string WithoutUnparsableLinesOneByOne(const std::string& text, std::vector<std::size_t>& lines) {
    static const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
    const std::size_t start = text.compare(0, 3, BYTE_ORDER_MARK) == 0 ? 3 : 0;
    std::string accepted = text.substr(0, start);
    std::size_t number = 1;
    for (const TextLine& line : LinesOf(text, start)) {
        const std::string current = text.substr(line.begin, line.next - line.begin);
        if (ParsesWithoutAssertion(accepted + current)) {
            accepted += current;
        } else {
            accepted += ";" + current;
            lines.push_back(number);
        }
        ++number;
    }
    return accepted;
}

// Our reports of the lines the toolkit is not given, which go before its own.
void ReportLinesLeftOut(const std::vector<std::size_t>& namelessKeys,
                        const std::vector<std::size_t>& unparsable, const wxString& fileName) {
    for (std::size_t line : namelessKeys)
        wxLogError(_("file '%s', line %lu: key name expected."), fileName, static_cast<unsigned long>(line));
    for (std::size_t line : unparsable)
        wxLogError(_("file '%s', line %lu: line not understood, ignored."), fileName,
                   static_cast<unsigned long>(line));
}

std::unique_ptr<wxFileConfig> ParsedText(const std::string& text) {
    wxMemoryInputStream stream(text.data(), text.size());
    return std::make_unique<wxFileConfig>(stream, wxConvAuto(wxFONTENCODING_ISO8859_1));
}

// Settings files of earlier runs may have been saved by hand in another
// encoding: UTF-8 (with or without byte-order mark) is read as UTF-8, anything
// that is not valid UTF-8 as ISO-8859-1 instead of being lost. What is wrong
// in the text is reported through the error log under the file's name.
class SettingsReader {
public:
    SettingsReader(const std::string& bytes, const wxString& fileName) {
        std::vector<std::size_t> namelessKeys;
        const std::string text = WithoutNamelessKeys(bytes, namelessKeys);
        // Our own single pass reads the group as the toolkit would; the
        // toolkit's parse, which takes far longer, only reads what that pass
        // does not reproduce.
        SettingsTextGroup group;
        if (ReadSettingsTextGroup(text, GROUP, group)) {
            m_values = std::move(group.values);
            ReportLinesLeftOut(namelessKeys, group.refusedLines, fileName);
            LogSettingsTextReports(group.reports, fileName);
            return;
        }
        ParseReports reports;
        std::vector<std::size_t> unparsable;
        {
            AssertionCatcher catcher;
            m_config = ParsedText(WithoutUnparsableLines(text, unparsable));
            if (catcher.Failed()) {
                reports.Discard();
                unparsable.clear();
                m_config = ParsedText(WithoutUnparsableLinesOneByOne(text, unparsable));
            }
        }
        // The reports of the lines left out come before the parse's own.
        const std::size_t parsed = reports.Held();
        ReportLinesLeftOut(namelessKeys, unparsable, fileName);
        reports.MoveToFront(parsed);
        reports.Release(fileName);
        // Values are taken as they stand: "$HOME" or "%PATH%" in a template is
        // text for the device, not a variable.
        m_config->SetExpandEnvVars(false);
    }

    bool Text(const char* key, wxString& value) const {
        if (m_config) return m_config->Read(KeyPath(key), &value);
        // As they stand too, no variable expanded.
        const auto found = m_values.find(SettingsNameKey(key));
        if (found == m_values.end()) return false;
        value = found->second;
        return true;
    }

    // The value as a decimal integer within [low, high]; false when missing,
    // not a number or out of range.
    bool Integer(const char* key, long long low, long long high, long long& value) const {
        wxString text;
        long long number = 0;
        if (!Text(key, text) || !text.ToLongLong(&number, 10)) return false;
        if (number < low || number > high) return false;
        value = number;
        return true;
    }

    bool Switch(const char* key, bool fallback) const {
        long long number = 0;
        if (!Integer(key, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(),
                     number))
            return fallback;
        return number != 0;
    }

    wxString TextOr(const char* key, const wxString& fallback) const {
        wxString value;
        return Text(key, value) ? value : fallback;
    }

private:
    std::unique_ptr<wxFileConfig> m_config;  // when the toolkit read the text
    std::unordered_map<std::wstring, wxString> m_values;
};

// The file's text: the group line, then the keys in their fixed order (the
// switches, then the others), in the toolkit's INI format with its quoting
// and escaping of values.
std::string SettingsFileText(const DownloadSettings& settings) {
    wxMemoryInputStream empty(nullptr, 0);
    wxFileConfig config(empty, wxConvUTF8);
    for (const SwitchKey& key : SWITCH_KEYS)
        config.Write(KeyPath(key.key), wxString(settings.*key.member ? "1" : "0"));
    config.Write(KeyPath("ActivitiesFormLast"),
                 wxString::Format("%d", static_cast<int>(settings.ActivitiesFormLast)));
    config.Write(KeyPath("ActivitiesStart"), settings.ActivitiesStart);
    config.Write(KeyPath("ActivitiesEnd"), settings.ActivitiesEnd);
    config.Write(KeyPath("FileType"), wxString::Format("%u", static_cast<unsigned>(settings.FileType)));
    config.Write(KeyPath("fileNameC"), settings.fileNameC);
    config.Write(KeyPath("fileNameV"), settings.fileNameV);

    wxMemoryOutputStream out;
    config.Save(out, wxConvUTF8);
    std::string saved(out.GetSize(), '\0');
    if (!saved.empty()) out.CopyTo(&saved[0], saved.size());

    // The toolkit ends lines the platform's way; the file always has CR LF.
    // Line breaks inside values are escaped, so every raw line feed ends a line.
    std::string text;
    text.reserve(saved.size() + 16);
    for (char c : saved) {
        if (c == '\r') continue;
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}

// Reads the file at `path` into `settings` when `read`; what is missing or
// unreadable takes its default. False when the file could not be read.
bool TakeSettingsFile(DownloadSettings& settings, int systemLanguage, const wxString& path, bool read) {
    std::string bytes;
    const bool readable = !read || ReadFileBytes(path, bytes);
    if (!readable) bytes.clear();  // reported; every default applies

    const SettingsReader file(bytes, path);
    const NamingPreset& preset = NamingPresetForLanguage(systemLanguage);
    long long number = 0;

    for (const SwitchKey& key : SWITCH_KEYS) settings.*key.member = file.Switch(key.key, key.byDefault);
    settings.ActivitiesFormLast = file.Integer("ActivitiesFormLast", std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max(), number)
                                      ? static_cast<std::int32_t>(number)
                                      : DEFAULT_ACTIVITIES_FORM_LAST;
    settings.ActivitiesStart = file.TextOr("ActivitiesStart", wxString());
    settings.ActivitiesEnd = file.TextOr("ActivitiesEnd", DEFAULT_ACTIVITIES_END);
    settings.FileType = file.Integer("FileType", 0, std::numeric_limits<std::uint8_t>::max(), number)
                            ? static_cast<std::uint8_t>(number)
                            : DEFAULT_FILE_TYPE;
    settings.fileNameC = file.TextOr("fileNameC", preset.card);
    settings.fileNameV = file.TextOr("fileNameV", preset.vehicle);
    return readable;
}

}  // namespace

std::uint8_t SwitchFlags(const DownloadSwitches& switches) {
    std::uint8_t flags = 0;
    for (const SwitchKey& key : SWITCH_KEYS)
        if (switches.*key.member) flags |= key.recordBit;
    return flags;
}

void TakeSwitchFlags(std::uint8_t flags, DownloadSwitches& switches) {
    for (const SwitchKey& key : SWITCH_KEYS) switches.*key.member = (flags & key.recordBit) != 0;
}

wxString SettingsFileReadName() {
    return SETTINGS_FILE_NAME;
}

wxString SettingsFileWritePath() {
    return wxGetCwd() + wxFILE_SEP_PATH + SETTINGS_FILE_NAME;
}

void LoadSettings(DownloadSettings& settings, int systemLanguage, const wxString& path) {
    // A missing file is created empty; the toolkit reports why when it cannot be.
    if (!wxFileName::Exists(path, wxFILE_EXISTS_ANY)) {
        wxFile created;
        created.Create(path, true);  // through a dangling link too
    }
    static_cast<void>(TakeSettingsFile(settings, systemLanguage, path, true));
}

bool ReadSettingsFile(DownloadSettings& settings, int systemLanguage, const wxString& path) {
    // A link to nothing is there, and cannot be read.
    return TakeSettingsFile(settings, systemLanguage, path,
                            wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW));
}

bool WriteSettingsFile(const DownloadSettings& settings, const wxString& path) {
    return ReplaceFileContents(path, SettingsFileText(settings));
}
