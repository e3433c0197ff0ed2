#include "cli_console.h"

#include <vector>

namespace {

constexpr int BAR_WIDTH = 30;
constexpr std::size_t MESSAGE_WIDTH = 79;

void Print(std::FILE* stream, const wxString& text) {
    std::fputs(static_cast<const char*>(text.utf8_str()), stream);
    std::fflush(stream);
}

// `line` (no line feed in it) broken into lines of at most MESSAGE_WIDTH
// characters at its spaces, none inside one of `wholePaths`. A word longer
// than a line has a line to itself.
wxString WrapLine(const wxString& line, const wxArrayString& wholePaths) {
    const std::size_t length = line.length();
    if (length <= MESSAGE_WIDTH) return line;
    std::vector<bool> inPath(length, false);
    for (const wxString& path : wholePaths) {
        if (path.empty()) continue;
        for (std::size_t at = line.find(path); at != wxString::npos; at = line.find(path, at + 1))
            for (std::size_t i = at; i < at + path.length(); ++i) inPath[i] = true;
    }
    const auto isBreak = [&](std::size_t i) { return line[i] == ' ' && !inPath[i]; };

    wxString wrapped;
    std::size_t start = 0;
    while (length - start > MESSAGE_WIDTH) {
        std::size_t at = start + MESSAGE_WIDTH;
        while (at > start && !isBreak(at)) --at;
        if (at == start) {
            // No break within the width: the first one after the long word.
            at = start + MESSAGE_WIDTH + 1;
            while (at < length && !isBreak(at)) ++at;
            if (at == length) break;
        }
        wrapped += line.substr(start, at - start) + "\n";
        start = at + 1;
    }
    return wrapped + line.substr(start);
}

}  // namespace

CliConsole::CliConsole(std::FILE* results, std::FILE* messages, bool progressBar)
    : m_results(results), m_messages(messages), m_progressBar(progressBar) {}

CliConsole::~CliConsole() {
    EndPass();
}

void CliConsole::Result(const wxString& line) {
    EndPass();
    Print(m_results, line + "\n");
}

void CliConsole::Message(const wxString& text) {
    EndPass();
    wxString lines = text;
    while (lines.EndsWith("\n")) lines.RemoveLast();
    wxString wrapped = lines.empty() ? wxString("\n") : wxString();
    for (const wxString& line : wxSplit(lines, '\n', '\0')) wrapped += WrapLine(line, m_wholePaths) + "\n";
    Print(m_messages, wrapped);
}

void CliConsole::KeepWhole(const wxString& path) {
    if (path.Contains(" ") && m_wholePaths.Index(path) == wxNOT_FOUND) m_wholePaths.Add(path);
}

void CliConsole::BeginPass(const wxString& name) {
    // A pass followed directly by another counts as complete, so one last reported at 97 percent
    // still closes at 100.
    if (m_passRunning) {
        m_percent = 100;
        EndPass();
    }
    m_passRunning = true;
    m_passName = name;
    m_percent = 0;
    if (m_progressBar) DrawBar();
}

void CliConsole::SetPercent(int percent) {
    if (!m_passRunning || percent == m_percent) return;
    m_percent = percent;
    if (m_progressBar) DrawBar();
}

void CliConsole::EndPass() {
    if (!m_passRunning) return;
    m_passRunning = false;
    if (m_progressBar) {
        DrawBar();
        Print(m_messages, "\n");
    } else {
        Print(m_messages, wxString::Format("%s %d%%\n", m_passName, m_percent));
    }
}

void CliConsole::DrawBar() {
    // Whole-number division rounds down: 45 percent gives 45 * 30 / 100 = 13 marks and 17 blanks.
    // The percentage must stay within 0 to 100, or one of the two counts goes negative.
    const int filled = m_percent * BAR_WIDTH / 100;
    const wxString bar = wxString('#', filled) + wxString(' ', BAR_WIDTH - filled);
    // Back to the start of the line: the bar is redrawn in place.
    Print(m_messages, wxString::Format("\r%-7s [%s] %3d%%", m_passName, bar, m_percent));
}
