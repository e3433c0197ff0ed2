/*
 * Prints results and messages on two streams and keeps them from running into a progress line that
 * is still open. Both Result and Message end the running pass before they print, and SetPercent
 * then does nothing until BeginPass starts another.
 */
#include "cli_console.h"

namespace {

constexpr int BAR_WIDTH = 30;

void Print(std::FILE* stream, const wxString& text) {
    std::fputs(static_cast<const char*>(text.utf8_str()), stream);
    std::fflush(stream);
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
    wxString line = text;
    while (line.EndsWith("\n")) line.RemoveLast();
    Print(m_messages, line + "\n");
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
