#include "base/whole_file.h"

#include "child_process.h"
#include "log_capture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/ffile.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t LIMIT = 8;

struct ReadCase {
    const char* name;
    FileKinds kinds;
    WholeFileStatus expected;
    const char* bytes;  // what Read leaves in the buffer
};

// The files of the table, in `dir`: each name is its case.
void MakeCases(const TempDir& dir) {
    chmod(dir.Path().c_str(), 0755);  // for the child without root's rights
    WriteTextFile(dir.File("limit"), "12345678");
    WriteTextFile(dir.File("over"), "123456789");
    WriteTextFile(dir.File("empty"), "");
    WriteTextFile(dir.File("no-rights"), "secret");
    chmod(dir.File("no-rights").c_str(), 0);
    MakeDirs(dir.File("folder"));
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0666), 0);
    fs::create_symlink("nowhere", dir.File("dangling"));
    fs::create_symlink("limit", dir.File("link"));
}

}  // namespace

// Every kind of thing a path may name on a shared PC, read without root's
// rights in a child that an alarm ends: a pipe nobody writes to must not
// hold the reader up. A refused file leaves the buffer as it was.
TEST(ReadWholeFile, ReadsRegularFilesUpToTheLimitAndRefusesTheRestWithoutWaiting) {
    TempDir dir;
    MakeCases(dir);
    const FileKinds regular = FileKinds::RegularOnly, streams = FileKinds::AnyStream;
    const ReadCase cases[] = {
        {"limit", regular, WholeFileStatus::Read, "12345678"},
        {"empty", regular, WholeFileStatus::Read, ""},
        {"link", regular, WholeFileStatus::Read, "12345678"},
        {"over", regular, WholeFileStatus::TooLarge, nullptr},
        {"missing", regular, WholeFileStatus::Missing, nullptr},
        {"missing-folder/file", regular, WholeFileStatus::Missing, nullptr},
        {"dangling", regular, WholeFileStatus::DanglingLink, nullptr},
        {"folder", regular, WholeFileStatus::NotRegular, nullptr},
        {"folder", streams, WholeFileStatus::NotRegular, nullptr},
        {"pipe", regular, WholeFileStatus::NotRegular, nullptr},
        {"pipe", streams, WholeFileStatus::Read, ""},  // no writer: its end at once
        {"/dev/zero", regular, WholeFileStatus::NotRegular, nullptr},
        {"/dev/zero", streams, WholeFileStatus::TooLarge, nullptr},
        {"no-rights", regular, WholeFileStatus::OpenFailed, nullptr},
    };
    for (const ReadCase& c : cases) {
        const std::string path = c.name[0] == '/' ? c.name : dir.File(c.name);
        SCOPED_TRACE(path + (c.kinds == streams ? " (streams too)" : ""));
        const int code = RunInChild(
            [&] {
                alarm(5);
                std::string bytes = "before";
                const WholeFileRead read = ReadWholeFile(wxString::FromUTF8(path), LIMIT, bytes, c.kinds);
                if (read.status != c.expected) return 10 + static_cast<int>(read.status);
                if (bytes != (c.bytes ? c.bytes : "before")) return 1;
                if (read.status == WholeFileStatus::OpenFailed && read.error != EACCES) return 2;
                if (read.status == WholeFileStatus::TooLarge && read.size <= LIMIT) return 3;
                return 0;
            },
            true);
        EXPECT_EQ(code, 0) << "10 + the status read; 1: the buffer, 2: the error, 3: the size";
    }
}

// A file larger than the limit is told by the size the system gives, not read.
TEST(ReadWholeFile, TellsTheSizeOfATooLargeFile) {
    TempDir dir;
    WriteTextFile(dir.File("big"), std::string(100000, 'x'));
    std::string bytes;
    const WholeFileRead read = ReadWholeFile(wxString::FromUTF8(dir.File("big")), 80, bytes);
    EXPECT_EQ(read.status, WholeFileStatus::TooLarge);
    EXPECT_EQ(read.size, 100000u);
    EXPECT_TRUE(bytes.empty());
}

// A pipe's data is read when streams are asked for, refused otherwise.
TEST(ReadWholeFile, ReadsAPipesDataOnlyWhenStreamsAreAskedFor) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "abc", 3), 3);
    close(ends[1]);
    const wxString path = wxString::Format("/proc/self/fd/%d", ends[0]);
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(path, LIMIT, bytes).status, WholeFileStatus::NotRegular);
    EXPECT_EQ(ReadWholeFile(path, LIMIT, bytes, FileKinds::AnyStream).status, WholeFileStatus::Read);
    EXPECT_EQ(bytes, "abc");
    close(ends[0]);
}

// The caller's part of a file it opened itself: the same rules over the
// descriptor, which stays open.
TEST(ReadOpenFile, AppliesTheSameRulesToAnOpenDescriptor) {
    TempDir dir;
    WriteTextFile(dir.File("over"), "123456789");
    const int file = open(dir.File("over").c_str(), O_RDONLY | O_NONBLOCK);
    const int folder = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(file, 0);
    ASSERT_GE(folder, 0);
    std::string bytes;
    EXPECT_EQ(ReadOpenFile(file, LIMIT, bytes).status, WholeFileStatus::TooLarge);
    EXPECT_EQ(ReadOpenFile(file, LIMIT + 1, bytes).status, WholeFileStatus::Read);
    EXPECT_EQ(bytes, "123456789");
    EXPECT_EQ(ReadOpenFile(folder, LIMIT, bytes).status, WholeFileStatus::NotRegular);
    EXPECT_EQ(fcntl(file, F_GETFD), 0) << "still open";
    close(file);
    close(folder);
}

// The failures are told in exactly the words the toolkit uses when it opens
// the file itself, and the other outcomes not at all.
TEST(LogToolkitReadError, SpeaksAsTheToolkitDoes) {
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    WriteTextFile(dir.File("no-rights"), "secret");
    chmod(dir.File("no-rights").c_str(), 0);
    WriteTextFile(dir.File("plain"), "x");
    for (const char* name : {"missing", "no-rights"}) {
        SCOPED_TRACE(name);
        const wxString path = wxString::FromUTF8(dir.File(name));
        const int code = RunInChild(
            [&] {
                LogCapture toolkit;
                wxFFile file;
                if (file.Open(path, "rb")) return 1;
                const std::vector<wxString> expected = toolkit.Errors();
                LogCapture ours;
                std::string bytes;
                LogToolkitReadError(path, ReadWholeFile(path, LIMIT, bytes));
                return expected.size() == 1 && ours.Errors() == expected ? 0 : 2;
            },
            true);
        EXPECT_EQ(code, 0);
    }
    LogCapture log;
    std::string bytes;
    LogToolkitReadError("plain", ReadWholeFile(wxString::FromUTF8(dir.File("plain")), LIMIT, bytes));
    LogToolkitReadError("folder", ReadWholeFile(wxString::FromUTF8(dir.Path()), LIMIT, bytes));
    EXPECT_TRUE(log.Messages().empty());
}
