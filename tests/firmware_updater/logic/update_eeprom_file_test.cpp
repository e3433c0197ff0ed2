// "eeprom.dat": written whole, or the previous copy stays.

#include "logic/file_access.h"
#include "logic/update_run.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace {

// Saves patterned EEPROM images with SaveEepromBackup over an older file, under a file size limit
// and onto a folder, then checks the return value, the bytes on disk and the folder's entries.
// Pattern gives images that differ at each position for the seeds used here, so old and new
// content cannot be confused. Entries shows whether a temporary file was left beside the target.
EepromImage Pattern(std::uint8_t seed) {
    EepromImage eeprom;
    for (std::size_t i = 0; i < eeprom.size(); ++i) eeprom[i] = static_cast<std::uint8_t>(seed + i * 3);
    return eeprom;
}

std::vector<std::uint8_t> Bytes(const EepromImage& eeprom) {
    return {eeprom.begin(), eeprom.end()};
}

// Files may grow to `bytes` only while this lives: a write beyond fails (EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_previous{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(EepromBackupFileTest, WritesTheRawBytesAndReplacesAnOlderCopy) {
    TempDir dir;
    const std::string path = dir.File("eeprom.dat");
    WriteBinaryFile(path, std::vector<std::uint8_t>(1000, 0x11));

    ASSERT_TRUE(SaveEepromBackup(wxString::FromUTF8(path), Pattern(5)).Ok());
    EXPECT_EQ(ReadBinaryFile(path), Bytes(Pattern(5)));
    EXPECT_EQ(FolderEntries(dir.Path()), std::set<std::string>{"eeprom.dat"});
}

TEST(EepromBackupFileTest, WriteFailingHalfWayKeepsThePreviousCopy) {
    TempDir dir;
    const std::string path = dir.File("eeprom.dat");
    WriteBinaryFile(path, Bytes(Pattern(1)));

    FileWriteResult saved;
    {
        FileSizeLimit limit(100);
        saved = SaveEepromBackup(wxString::FromUTF8(path), Pattern(9));
    }
    EXPECT_EQ(saved.failedStep, FileWriteStep::Write);
    EXPECT_EQ(ReadBinaryFile(path), Bytes(Pattern(1)));
    EXPECT_EQ(FolderEntries(dir.Path()), std::set<std::string>{"eeprom.dat"})
        << "the partial file is removed";
    // Nothing at the path tells why afterwards; the write's own error does.
    EXPECT_EQ(FileWriteFailureReason(wxString::FromUTF8(path)), "");
    EXPECT_EQ(FileWriteFailureReason(wxString::FromUTF8(path), saved), std::strerror(EFBIG));
}

TEST(EepromBackupFileTest, FolderInTheWayIsAFailureAndStaysAsItWas) {
    TempDir dir;
    const std::string path = dir.File("eeprom.dat");
    MakeDirs(path + "/inside");

    const FileWriteResult saved = SaveEepromBackup(wxString::FromUTF8(path), Pattern(2));
    EXPECT_FALSE(saved.Ok());
    // The cause found at the path comes first.
    EXPECT_EQ(FileWriteFailureReason(wxString::FromUTF8(path), saved), std::strerror(EISDIR));
    EXPECT_TRUE(FileExists(path + "/inside"));
    EXPECT_EQ(FolderEntries(dir.Path()), std::set<std::string>{"eeprom.dat"});
}

}  // namespace
