#include "settings_text_reader.h"

#include <wx/convauto.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <utility>

// What the toolkit's wxFileConfig does with a text read from memory, step by
// step: the text is converted whole (UTF-8, or ISO-8859-1 when it is not
// valid UTF-8), broken into lines at LF, CR LF and CR with empty lines dropped
// (the toolkit's line numbers count only the others), and each line is a
// blank or comment line, a group header or a key line. A key met again in its
// group keeps its first line and takes the last value. Names compare without
// regard to case; a group keeps the spelling it was first met with.

namespace {

using Report = SettingsTextReport;

// The log component of the toolkit's own reports, which filtering by
// component sees.
const char TOOLKIT_COMPONENT[] = "wx";

// The toolkit's formats, in the order of SettingsTextReport::Kind, with the
// conversions of each. They are the toolkit's texts, looked up at run time as
// the toolkit looks them up; plain literals, so that plintar's own catalogue
// template does not take them.
struct ToolkitFormat {
    const char* text;
    wxLogLevel level;
    const char* conversions;
};
const ToolkitFormat FORMATS[] = {
    {"file '%s': unexpected character %c at line %zu.", wxLOG_Error, "s c zu"},
    {"file '%s', line %zu: '%s' ignored after group header.", wxLOG_Warning, "s zu s"},
    {"file '%s', line %zu: '=' expected.", wxLOG_Error, "s zu"},
    {"file '%s', line %zu: key '%s' was first found at line %d.", wxLOG_Warning, "s zu s d"},
    {"entry '%s' appears more than once in group '%s'", wxLOG_Warning, "s s"},
    {"trailing backslash ignored in '%s'", wxLOG_Warning, "s"},
};

// A format cut at its conversions: `pieces` has one more element than there
// are conversions. False for a format with any conversion other than those
// named in `expected` in that order (flags, widths, positions...).
bool CutAtConversions(const wxString& format, const char* expected, std::vector<wxString>& pieces) {
    pieces.assign(1, wxString());
    wxString conversions;
    for (auto it = format.begin(); it != format.end(); ++it) {
        if (*it != '%') {
            pieces.back() += *it;
            continue;
        }
        if (++it == format.end()) return false;
        if (*it == '%') {
            pieces.back() += '%';
            continue;
        }
        wxString conversion;
        if (*it == 'z' || *it == 'l') {
            conversion += *it;
            if (++it == format.end()) return false;
        }
        conversion += *it;
        if (!conversions.empty()) conversions += ' ';
        conversions += conversion;
        pieces.emplace_back();
    }
    return conversions == expected;
}

// The text the toolkit's call formats, as wxString::Format makes it.
wxString FormattedByToolkit(const wxString& format, const Report& r) {
    const wxString noName;
    switch (r.kind) {
        case Report::Kind::NoClosingBracket:
            return wxString::Format(format, noName, wxChar(0), r.line);
        case Report::Kind::AfterHeader:
            return wxString::Format(format, noName, r.line, r.first);
        case Report::Kind::NoEquals:
            return wxString::Format(format, noName, r.line);
        case Report::Kind::SeenBefore:
            return wxString::Format(format, noName, r.line, r.first, r.firstLine);
        case Report::Kind::MoreThanOnce:
            return wxString::Format(format, r.first, r.second);
        case Report::Kind::TrailingBackslash:
            return wxString::Format(format, r.first);
    }
    return wxString();
}

// A number in decimal, as %zu and %d write it.
wxString Decimal(long long number) {
    wchar_t digits[24];
    wchar_t* end = digits + 24;
    wchar_t* first = end;
    unsigned long long rest = number < 0 ? 0ULL - static_cast<unsigned long long>(number) : number;
    do {
        *--first = static_cast<wchar_t>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (number < 0) *--first = '-';
    return wxString(first, end - first);
}

// The same text put together from the format's pieces: what printf makes of
// these conversions and arguments, without its cost (a file of repeated
// keys has two reports for each).
wxString Assembled(const std::vector<wxString>& pieces, const Report& r) {
    wxString arguments[4];
    switch (r.kind) {
        case Report::Kind::NoClosingBracket:
            break;  // never assembled: its %c is a NUL
        case Report::Kind::AfterHeader:
            arguments[1] = Decimal(static_cast<long long>(r.line));
            arguments[2] = r.first;
            break;
        case Report::Kind::NoEquals:
            arguments[1] = Decimal(static_cast<long long>(r.line));
            break;
        case Report::Kind::SeenBefore:
            arguments[1] = Decimal(static_cast<long long>(r.line));
            arguments[2] = r.first;
            arguments[3] = Decimal(r.firstLine);
            break;
        case Report::Kind::MoreThanOnce:
            arguments[0] = r.first;
            arguments[1] = r.second;
            break;
        case Report::Kind::TrailingBackslash:
            arguments[0] = r.first;
            break;
    }
    wxString text = pieces[0];
    for (std::size_t k = 1; k < pieces.size() && k <= 4; ++k) text << arguments[k - 1] << pieces[k];
    return text;
}

struct Entry {
    wxString name;  // as first met
    int line;       // the toolkit's number, counted from 0
};

struct Group {
    wxString fullName;  // "/Name", "" for the root
    bool hasHeader = false;
    std::unordered_map<std::wstring, Entry> entries;
};

bool IsSpace(wchar_t c) {
    return wxIsspace(c) != 0;
}

// A key's name from its text: blanks at the end dropped, each backslash
// taking the character after it as it is.
wxString KeyName(const wchar_t* begin, const wchar_t* end) {
    wxString raw(begin, end - begin);
    raw.Trim();
    wxString name;
    name.reserve(raw.length());
    for (auto it = raw.begin(); it != raw.end(); ++it) {
        if (*it == '\\' && ++it == raw.end()) break;
        name += *it;
    }
    return name;
}

enum class ValueRead { Taken, Refused };

// A value from its text: a leading quote opens a quoted value, whose closing
// quote must end it (elsewhere the toolkit's parser fails an assertion);
// backslash escapes \n \r \t \\ \", other escapes give nothing.
ValueRead ValueOf(const wxString& text, wxString& value, std::vector<Report>& reports, std::size_t line) {
    value.clear();
    if (text.empty()) return ValueRead::Taken;
    value.reserve(text.length());
    auto it = text.begin();
    const bool quoted = *it == '"';
    if (quoted) ++it;
    for (const auto end = text.end(); it != end; ++it) {
        if (*it == '\\') {
            if (++it == end) {
                reports.push_back({Report::Kind::TrailingBackslash, line, 0, text, wxString()});
                break;
            }
            switch ((*it).GetValue()) {
                case 'n':
                    value += '\n';
                    break;
                case 'r':
                    value += '\r';
                    break;
                case 't':
                    value += '\t';
                    break;
                case '\\':
                    value += '\\';
                    break;
                case '"':
                    value += '"';
                    break;
                default:
                    break;
            }
        } else if (*it != '"' || !quoted) {
            value += *it;
        } else if (it != end - 1) {
            return ValueRead::Refused;
        }
    }
    return ValueRead::Taken;
}

class Parser {
public:
    explicit Parser(const wxString& wanted) : m_wanted(SettingsNameKey(wanted)) {
        m_current = &m_groups[std::wstring()];
    }

    // False when the line holds what is not reproduced here.
    bool Line(const wchar_t* begin, const wchar_t* end, std::size_t physical) {
        ++m_line;
        const wchar_t* start = begin;
        while (start < end && IsSpace(*start)) ++start;
        if (start == end || *start == ';' || *start == '#') return true;
        return *start == '[' ? Header(start, end, physical) : Key(start, end, physical);
    }

    void Finish(SettingsTextGroup& result) {
        result.values = std::move(m_values);
        result.refusedLines = std::move(m_refused);
        result.reports = std::move(m_reports);
    }

private:
    bool Header(const wchar_t* start, const wchar_t* end, std::size_t physical) {
        const wchar_t* close = start + 1;
        while (close < end && *close != ']') ++close;
        for (const wchar_t* c = start; c < end; ++c)
            if (*c == '\\') return false;
        if (close == end) {
            m_reports.push_back({Report::Kind::NoClosingBracket, m_line, 0, wxString(), wxString()});
            return true;
        }
        const wxString name(start + 1, close - start - 1);
        if (name.find('/') != wxString::npos || name == "." || name == "..") return false;
        const std::wstring key = SettingsNameKey(name);
        Group& group = m_groups[key];
        if (!key.empty() && group.hasHeader) {  // the root group may be opened again
            m_refused.push_back(physical);
            return true;
        }
        if (!key.empty() && group.fullName.empty()) group.fullName = "/" + name;
        group.hasHeader = true;
        m_current = &group;
        m_currentIsWanted = key == m_wanted;
        for (const wchar_t* c = close + 1; c < end; ++c) {
            if (*c == '#' || *c == ';') break;
            if (*c == ' ' || *c == '\t') continue;
            m_reports.push_back({Report::Kind::AfterHeader, m_line, 0, wxString(c, end - c), wxString()});
            break;
        }
        return true;
    }

    bool Key(const wchar_t* start, const wchar_t* end, std::size_t physical) {
        const wchar_t* equals = start;
        while (equals < end && *equals != '=') {
            if (*equals == '\\' && ++equals == end) break;
            ++equals;
        }
        if (equals >= end) {
            m_reports.push_back({Report::Kind::NoEquals, m_line, 0, wxString(), wxString()});
            return true;
        }
        const wxString name = KeyName(start, equals);
        if (name.empty()) {  // the toolkit's parser fails an assertion
            m_refused.push_back(physical);
            return true;
        }
        if (name[0] == '!') return false;
        const wchar_t* valueStart = equals + 1;
        while (valueStart < end && IsSpace(*valueStart)) ++valueStart;
        std::vector<Report> valueReports;
        wxString value;
        if (ValueOf(wxString(valueStart, end - valueStart), value, valueReports, m_line) ==
            ValueRead::Refused) {
            m_refused.push_back(physical);
            return true;
        }
        const std::wstring key = SettingsNameKey(name);
        const auto found = m_current->entries.find(key);
        if (found == m_current->entries.end()) {
            m_current->entries.emplace(key, Entry{name, static_cast<int>(m_line - 1)});
        } else {
            m_reports.push_back({Report::Kind::SeenBefore, m_line, found->second.line, name, wxString()});
            m_reports.push_back(
                {Report::Kind::MoreThanOnce, m_line, 0, found->second.name, m_current->fullName});
        }
        m_reports.insert(m_reports.end(), valueReports.begin(), valueReports.end());
        if (m_currentIsWanted) m_values[key] = value;
        return true;
    }

    const std::wstring m_wanted;
    std::unordered_map<std::wstring, Group> m_groups;
    Group* m_current = nullptr;
    bool m_currentIsWanted = false;
    std::size_t m_line = 0;  // the toolkit's number of the current line
    std::vector<Report> m_reports;
    std::vector<std::size_t> m_refused;
    std::unordered_map<std::wstring, wxString> m_values;
};

// A byte-order mark of UTF-16 (or of UTF-32, which starts with NUL bytes).
bool HasUtf16ByteOrderMark(const std::string& text) {
    return text.compare(0, 2, "\xFE\xFF") == 0 || text.compare(0, 2, "\xFF\xFE") == 0;
}

}  // namespace

std::wstring SettingsNameKey(const wxString& name) {
    return name.Lower().ToStdWstring();
}

bool ReadSettingsTextGroup(const std::string& text, const wxString& group, SettingsTextGroup& result) {
    if (text.find('\0') != std::string::npos || HasUtf16ByteOrderMark(text)) return false;
    // Converted as the toolkit converts it, its terminating NUL included.
    wxConvAuto conversion(wxFONTENCODING_ISO8859_1);
    std::size_t length = 0;
    const wxWCharBuffer wide = conversion.cMB2WC(text.c_str(), text.size() + 1, &length);
    if (!wide || (length == 0 && !text.empty())) return false;

    Parser parser(group);
    std::size_t physical = 0;
    for (const wchar_t* s = wide.data();; ++s) {
        const wchar_t* e = s;
        while (*e != '\0' && *e != '\n' && *e != '\r') ++e;
        if (e != s || *e != '\0') ++physical;
        if (e != s && !parser.Line(s, e, physical)) return false;
        if (*e == '\0') break;
        if (*e == '\r' && e[1] == '\n') ++e;
        s = e;
    }
    parser.Finish(result);
    return true;
}

void LogSettingsTextReports(const std::vector<SettingsTextReport>& reports, const wxString& fileName) {
    constexpr std::size_t KINDS = sizeof FORMATS / sizeof FORMATS[0];
    wxString formats[KINDS];
    std::vector<wxString> pieces[KINDS];
    bool assemble[KINDS] = {};
    for (std::size_t k = 0; k < KINDS; ++k) {
        formats[k] = wxGetTranslation(FORMATS[k].text);
        assemble[k] = k != static_cast<std::size_t>(Report::Kind::NoClosingBracket) &&
                      CutAtConversions(formats[k], FORMATS[k].conversions, pieces[k]);
    }
    const wxString component = TOOLKIT_COMPONENT;  // converted once, not per report
    const wxString unnamed = "file ''";
    const wxString named = "file '" + fileName + "'";
    for (const Report& report : reports) {
        const auto k = static_cast<std::size_t>(report.kind);
        const ToolkitFormat& format = FORMATS[k];
        if (!wxLog::IsLevelEnabled(format.level, component)) continue;
        wxString text = assemble[k] ? Assembled(pieces[k], report) : FormattedByToolkit(formats[k], report);
        if (text.StartsWith(unnamed)) text.replace(0, unnamed.length(), named);
        wxLog::OnLog(format.level, text, wxLogRecordInfo(__FILE__, __LINE__, __func__, TOOLKIT_COMPONENT));
    }
}
