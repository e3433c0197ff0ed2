#include "base/cli_program.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

enum class Command { Go, Stop };

const std::pair<const char*, Command> COMMANDS[] = {{"go", Command::Go}, {"stop", Command::Stop}};

struct Outcome {
    bool read = false;
    CliCommonArguments common;
    Command command = Command::Stop;
    wxString error;
};

// A command line as a program builds it: its own switch and two parameters.
Outcome Read(std::initializer_list<const char*> words) {
    CliCommandLine commandLine("tool");
    commandLine.Parser().AddLongSwitch("fast", "go fast");
    commandLine.Parser().AddParam("COMMAND", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
    commandLine.Parser().AddParam("FILE", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
    wxArrayString arguments;
    for (const char* word : words) arguments.push_back(word);
    Outcome outcome;
    outcome.read = commandLine.Read(arguments, outcome.common, outcome.error);
    if (outcome.read && !outcome.common.help && !outcome.common.version)
        outcome.read = commandLine.ReadCommand(COMMANDS, outcome.command, outcome.error);
    return outcome;
}

}  // namespace

TEST(CliCommandLine, AnswersHelpAndVersionBeforeAnyCommand) {
    for (const auto& words : {std::initializer_list<const char*>{"--help"}, {"-h"}, {"go", "--help"}}) {
        const Outcome outcome = Read(words);
        EXPECT_TRUE(outcome.read && outcome.common.help && !outcome.common.version) << outcome.error;
    }
    for (const auto& words : {std::initializer_list<const char*>{"--version"}, {"--version", "jump"}}) {
        const Outcome outcome = Read(words);
        EXPECT_TRUE(outcome.read && outcome.common.version && !outcome.common.help) << outcome.error;
    }
}

TEST(CliCommandLine, ReadsTheCommandAndWordsItsErrors) {
    const Outcome go = Read({"--fast", "go", "file"});
    EXPECT_TRUE(go.read);
    EXPECT_EQ(go.command, Command::Go);
    EXPECT_EQ(Read({"stop"}).command, Command::Stop);

    const struct {
        std::initializer_list<const char*> words;
        const char* error;  // exactly, or (starting with '~') a part of it
    } refused[] = {
        {{}, "No command given."},
        {{"--fast"}, "No command given."},
        {{"jump"}, "Unknown command 'jump'."},
        {{"Go"}, "Unknown command 'Go'."},
        {{"--slow", "go"}, "~slow"},
        {{"go", "a", "b"}, "~'b'"},
    };
    for (const auto& c : refused) {
        const Outcome outcome = Read(c.words);
        EXPECT_FALSE(outcome.read);
        if (c.error[0] == '~') {
            // The parser's own words, kept for the message: one line, no
            // usage text after it.
            EXPECT_TRUE(outcome.error.Contains(c.error + 1)) << outcome.error;
            EXPECT_FALSE(outcome.error.Contains("\n")) << outcome.error;
        } else {
            EXPECT_EQ(outcome.error, c.error);
        }
    }
}

TEST(ProgramArguments, DropsTheProgramsOwnName) {
    wxArrayString argv;
    EXPECT_TRUE(ProgramArguments(argv).empty());
    argv.push_back("/usr/bin/tool");
    argv.push_back("go");
    const wxArrayString arguments = ProgramArguments(argv);
    ASSERT_EQ(arguments.size(), 1u);
    EXPECT_EQ(arguments[0], "go");
}
