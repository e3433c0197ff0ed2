/*
 * Runs the arguments through wxCmdLineParser and settles what can be answered without a command.
 * Read fills the common arguments or an error; AnswerWithoutCommand then takes that outcome,
 * prints the answer and chooses the exit status.
 */
#include "cli_program.h"

#include <wx/msgout.h>

#include <cstdio>
#include <vector>

namespace {

// Keeps what the parser would print on its own, so that the error is ours to word.
class CollectedOutput : public wxMessageOutput {
public:
    wxString text;

protected:
    void Output(const wxString& str) override { text += str; }
};

}  // namespace

CliCommandLine::CliCommandLine(const char* programName) : m_programName(programName) {
    m_parser.AddSwitch("h", "help", "show this text", wxCMD_LINE_OPTION_HELP);
    m_parser.AddLongSwitch("version", "show the version");
}

bool CliCommandLine::Read(const wxArrayString& arguments, CliCommonArguments& common, wxString& error) {
    // The parser expects the program's name first.
    std::vector<wxWCharBuffer> texts;
    // These buffers own the characters that line points into, so they must live until SetCmdLine
    // has taken them.
    texts.push_back(m_programName.wc_str());
    for (const wxString& argument : arguments) texts.push_back(argument.wc_str());
    std::vector<wxChar*> line;
    for (wxWCharBuffer& text : texts) line.push_back(text.data());
    // Ends the array as argv does; the count passed below leaves it out.
    line.push_back(nullptr);
    m_parser.SetCmdLine(static_cast<int>(texts.size()), line.data());

    CollectedOutput collected;
    wxMessageOutput* previous = wxMessageOutput::Set(&collected);
    const int status = m_parser.Parse(false);
    // Restored straight after parsing, because collected is a local object and must not stay
    // installed once Read returns.
    wxMessageOutput::Set(previous);
    // Parse gives -1 when the help switch was met, and a positive value for a syntax error.
    if (status == -1) {
        common.help = true;
        return true;
    }
    if (status != 0) {
        error = collected.text.Trim();
        if (error.empty()) error = "Cannot read the command line.";
        return false;
    }
    if (m_parser.Found("version")) {
        common.version = true;
        return true;
    }
    // Comes after the help and version checks, as both are valid without a command.
    if (m_parser.GetParamCount() == 0) {
        error = "No command given.";
        return false;
    }
    return true;
}

wxArrayString ProgramArguments(const wxArrayString& argv) {
    wxArrayString arguments = argv;
    if (!arguments.empty()) arguments.RemoveAt(0);  // the program's own name
    return arguments;
}

bool AnswerWithoutCommand(const CliProgram& program, bool read, const wxString& error,
                          const CliCommonArguments& common, int& status) {
    // Tested first, because a failed Read leaves nothing in common to act on.
    if (!read) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.name,
                     static_cast<const char*>(error.utf8_str()), program.name);
        status = program.badArgumentsStatus;
        return false;
    }
    if (common.help) {
        // fputs prints a percent sign in the help text as it stands, where printf would take it
        // for a format.
        std::fputs(static_cast<const char*>(program.helpText().utf8_str()), stdout);
        status = program.doneStatus;
        return false;
    }
    if (common.version) {
        std::printf("%s %s\n", program.name, program.version);
        status = program.doneStatus;
        return false;
    }
    return true;
}
