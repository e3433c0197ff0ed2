#pragma once
// The frame both command lines share: the toolkit's parser with the switches
// each of them takes (-h/--help, --version), the parser's own messages kept so
// that its errors are worded by the program, and what the program answers
// before any command runs (a refused command line, --help, --version). The
// commands, their options and their texts are each program's own.

#include <wx/arrstr.h>
#include <wx/cmdline.h>
#include <wx/string.h>

#include <cstddef>
#include <utility>

// What every command line may ask for instead of a command.
struct CliCommonArguments {
    bool help = false;
    bool version = false;
};

class CliCommandLine {
public:
    // `programName` is what the parser takes as the first word ("plintar-cli").
    explicit CliCommandLine(const char* programName);

    // For the program's own switches and parameters, added before Read; the
    // first parameter is the command.
    wxCmdLineParser& Parser() { return m_parser; }

    // `arguments` without the program's own name. False with `error` set when
    // the parser refuses them, or when neither --help nor --version nor a
    // command is given.
    bool Read(const wxArrayString& arguments, CliCommonArguments& common, wxString& error);

    // The command the first parameter names in `commands`; false with `error`
    // set for any other word.
    template <typename Command, std::size_t N>
    bool ReadCommand(const std::pair<const char*, Command> (&commands)[N], Command& command,
                     wxString& error) const {
        const wxString name = m_parser.GetParam(0);
        for (const auto& named : commands) {
            if (name == named.first) {
                command = named.second;
                return true;
            }
        }
        error = wxString::Format("Unknown command '%s'.", name);
        return false;
    }

private:
    wxString m_programName;
    wxCmdLineParser m_parser;
};

// One command-line program, as its entry sees it.
struct CliProgram {
    const char* name;     // "plintar-cli"
    const char* version;  // the version --version prints
    wxString (*helpText)();
    int doneStatus;
    int badArgumentsStatus;
};

// The program's arguments, without its own name.
wxArrayString ProgramArguments(const wxArrayString& argv);

// Answers what needs no command: a refused command line (the error and the
// hint to --help on standard error), --help (on standard output) or
// --version. True when a command is to run; otherwise `status` is the exit status.
bool AnswerWithoutCommand(const CliProgram& program, bool read, const wxString& error,
                          const CliCommonArguments& common, int& status);
