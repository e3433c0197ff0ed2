#pragma once
// Reads one group of a settings text in a single pass, as the toolkit's
// wxFileConfig parse of the text gives it, with the toolkit's own reports.

#include <wx/string.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

// One of the toolkit's reports on the text.
struct SettingsTextReport {
    enum class Kind { NoClosingBracket, AfterHeader, NoEquals, SeenBefore, MoreThanOnce, TrailingBackslash };
    Kind kind;
    std::size_t line;  // the toolkit's number, counted from 1
    int firstLine;     // counted from 0, as the toolkit counts it there
    wxString first;
    wxString second;
};

// The values of the group's keys, by their names in lower case (the toolkit
// matches names without regard to case), the lines left out and the toolkit's
// reports, in its order.
struct SettingsTextGroup {
    std::unordered_map<std::wstring, wxString> values;
    // Lines counted from 1 that the toolkit's parser cannot take (a group
    // header met again, text after a value's closing quote, a key without a
    // name): they count as comments.
    std::vector<std::size_t> refusedLines;
    std::vector<SettingsTextReport> reports;
};

// Reads `text` (a settings file whose nameless keys are already comments) the
// way the toolkit would, for the group `group`, into `result`. False for a
// text holding what this reading does not reproduce (other
// encodings than UTF-8 and ISO-8859-1, NUL bytes, group paths with '/', '.',
// '..' or escapes, keys marked immutable with '!'): the toolkit must read
// those itself.
bool ReadSettingsTextGroup(const std::string& text, const wxString& group, SettingsTextGroup& result);

// Logs the reports as the toolkit logs them, in its words and its catalogue's
// translation, at its levels, with "file ''" (a text parsed from memory has no
// name) made "file '<fileName>'".
void LogSettingsTextReports(const std::vector<SettingsTextReport>& reports, const wxString& fileName);

// A name as the toolkit compares names: without regard to case.
std::wstring SettingsNameKey(const wxString& name);
