#pragma once
// drevlin-cli's output: results on standard output, messages and progress on
// standard error. On a terminal each pass is drawn as a bar that fills in
// place ("Write  [#######       ]  45%"); elsewhere (a log, a pipe) each pass
// leaves one line with the percentage it reached. Messages are wrapped to
// fit an 80-column console.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdio>

class CliConsole {
public:
    CliConsole(std::FILE* results, std::FILE* messages, bool progressBar);
    ~CliConsole();
    CliConsole(const CliConsole&) = delete;
    CliConsole& operator=(const CliConsole&) = delete;

    void Result(const wxString& line);
    // Ends the line of a pass still running, then prints `text` (trailing line
    // feeds dropped, one added), each of its lines wrapped between words at 79
    // columns. A word longer than that stays whole. A pass interrupted by a
    // message stays where it was.
    void Message(const wxString& text);
    // A path the messages may name: no line is broken at a space inside it.
    void KeepWhole(const wxString& path);

    // A new pass; the one before it, if still running, has completed.
    void BeginPass(const wxString& name);
    void SetPercent(int percent);
    // Leaves the pass's line as it stands.
    void EndPass();

private:
    void DrawBar();

    std::FILE* m_results;
    std::FILE* m_messages;
    bool m_progressBar;
    bool m_passRunning = false;
    wxString m_passName;
    int m_percent = 0;
    wxArrayString m_wholePaths;
};
