// Replacing a file whole: through links, keeping permissions, never through
// anything planted beside it, and nothing changed or left over on failure.

#include "logic/file_access.h"

#include "child_process.h"
#include "linux_file_calls.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::uint8_t> OLD_BYTES(300, 0x11);
const std::vector<std::uint8_t> NEW_BYTES = {1, 2, 3, 4, 5, 0, 255};

bool Replace(const std::string& path, const std::vector<std::uint8_t>& bytes = NEW_BYTES) {
    return ReplaceFileContents(wxString::FromUTF8(path), bytes.data(), bytes.size()).Ok();
}

TEST(ReplaceFileContents, CreatesOrReplacesTheFileAndLeavesNothingElse) {
    TempDir dir;
    ScopedUmask mask(022);
    ASSERT_TRUE(Replace(dir.File("new.dat")));
    EXPECT_EQ(ReadBinaryFile(dir.File("new.dat")), NEW_BYTES);
    EXPECT_EQ(FileMode(dir.File("new.dat")), 0644u) << "a new file gets what the mask allows";

    WriteBinaryFile(dir.File("old.dat"), OLD_BYTES);
    ASSERT_TRUE(Replace(dir.File("old.dat")));
    EXPECT_EQ(ReadBinaryFile(dir.File("old.dat")), NEW_BYTES);
    EXPECT_EQ(FolderEntries(dir.Path()), (std::set<std::string>{"new.dat", "old.dat"}));
}

TEST(ReplaceFileContents, ExistingFileKeepsItsPermissions) {
    for (mode_t mode : {0600u, 0640u, 0755u, 0444u}) {
        TempDir dir;
        WriteBinaryFile(dir.File("eeprom.dat"), OLD_BYTES);
        ASSERT_EQ(chmod(dir.File("eeprom.dat").c_str(), mode), 0);
        // A file without write permission is replaced only where its owner
        // could write it anyway (the tests may run as root).
        if (Replace(dir.File("eeprom.dat"))) {
            EXPECT_EQ(ReadBinaryFile(dir.File("eeprom.dat")), NEW_BYTES);
        } else {
            EXPECT_NE(mode & 0200, 0200u) << "a writable file was not replaced";
            EXPECT_EQ(ReadBinaryFile(dir.File("eeprom.dat")), OLD_BYTES);
        }
        EXPECT_EQ(FileMode(dir.File("eeprom.dat")), mode) << std::oct << mode;
    }
}

TEST(ReplaceFileContents, LinkIsWrittenThroughToItsTarget) {
    TempDir dir;
    MakeDirs(dir.File("store"));
    WriteBinaryFile(dir.File("store/real.dat"), OLD_BYTES);
    // A chain of two links, the first one relative.
    ASSERT_EQ(symlink(dir.File("store/real.dat").c_str(), dir.File("store/link.dat").c_str()), 0);
    ASSERT_EQ(symlink("store/link.dat", dir.File("eeprom.dat").c_str()), 0);

    ASSERT_TRUE(Replace(dir.File("eeprom.dat")));
    EXPECT_TRUE(fs::is_symlink(dir.File("eeprom.dat")));
    EXPECT_TRUE(fs::is_symlink(dir.File("store/link.dat")));
    EXPECT_EQ(ReadBinaryFile(dir.File("store/real.dat")), NEW_BYTES);
    EXPECT_EQ(FolderEntries(dir.File("store")), (std::set<std::string>{"link.dat", "real.dat"}));

    // A link whose target does not exist yet makes the target.
    ASSERT_EQ(symlink("store/later.dat", dir.File("dangling.dat").c_str()), 0);
    ASSERT_TRUE(Replace(dir.File("dangling.dat")));
    EXPECT_TRUE(fs::is_symlink(dir.File("dangling.dat")));
    EXPECT_EQ(ReadBinaryFile(dir.File("store/later.dat")), NEW_BYTES);
}

TEST(ReplaceFileContents, NothingPlantedBesideTheFileIsFollowed) {
    TempDir dir;
    MakeDirs(dir.File("elsewhere"));
    WriteBinaryFile(dir.File("elsewhere/victim"), OLD_BYTES);
    // Links at the names a predictable temporary file would have.
    for (const char* name : {"eeprom.dat.new", "eeprom.dat.tmp", ".eeprom.dat.tmp", "eeprom.dat~"})
        ASSERT_EQ(symlink(dir.File("elsewhere/victim").c_str(), dir.File(name).c_str()), 0);

    ASSERT_TRUE(Replace(dir.File("eeprom.dat")));
    EXPECT_EQ(ReadBinaryFile(dir.File("eeprom.dat")), NEW_BYTES);
    EXPECT_FALSE(fs::is_symlink(dir.File("eeprom.dat")));
    EXPECT_EQ(ReadBinaryFile(dir.File("elsewhere/victim")), OLD_BYTES);
}

// A write cut off half way (the medium full: a file size limit in a child)
// leaves the old content whole and nothing beside it; a write in place would
// leave the file cut short.
TEST(ReplaceFileContents, AWriteCutOffHalfWayLeavesTheOldContentWhole) {
    TempDir dir;
    const std::string path = dir.File("eeprom.dat");
    WriteBinaryFile(path, OLD_BYTES);
    const std::vector<std::uint8_t> longer(1000, 0x22);
    EXPECT_EQ(RunInChild([&] { return Replace(path, longer) ? 1 : 2; }, false, 500), 2);  // failed
    EXPECT_EQ(ReadBinaryFile(path), OLD_BYTES);
    EXPECT_EQ(FolderEntries(dir.Path()), std::set<std::string>{"eeprom.dat"});
}

// The medium's answers, through the file writer's table of system calls: a
// FAT stick mounted for all users refuses the mode change (no failure); a
// folder that cannot be flushed on its filesystem loses nothing (no failure);
// any other failure of the folder's flush is one, with the new bytes in place
// (EROFS after the swap: the medium went read-only).
int folderSyncError = 0;

int RefusedFchmod(int, mode_t) {
    errno = EPERM;
    return -1;
}

int FolderSyncFailingWith(int fd) {
    struct stat status {};
    fstat(fd, &status);
    if (!S_ISDIR(status.st_mode) || folderSyncError == 0) return fsync(fd);
    errno = folderSyncError;
    return -1;
}

TEST(ReplaceFileContents, ARefusedModeChangeIsNoFailureAndOnlyARealFolderFlushFailureIs) {
    const struct {
        int folderError;
        bool replaced;
    } cases[] = {{0, true}, {EINVAL, true}, {EROFS, false}, {EIO, false}};
    const LinuxFileCalls saved = FileWriterLinuxCalls();
    FileWriterLinuxCalls().fchmod = &RefusedFchmod;
    FileWriterLinuxCalls().fsync = &FolderSyncFailingWith;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folderError);
        folderSyncError = c.folderError;
        TempDir dir;
        WriteBinaryFile(dir.File("eeprom.dat"), OLD_BYTES);
        ASSERT_EQ(chmod(dir.File("eeprom.dat").c_str(), 0600), 0);
        EXPECT_EQ(Replace(dir.File("eeprom.dat")), c.replaced);
        EXPECT_EQ(ReadBinaryFile(dir.File("eeprom.dat")), NEW_BYTES) << "the new bytes are in place";
        EXPECT_EQ(FolderEntries(dir.Path()), std::set<std::string>{"eeprom.dat"});
    }
    FileWriterLinuxCalls() = saved;
}

TEST(ReplaceFileContents, FailsAndChangesNothingWhereNoFileCanBeReplaced) {
    TempDir dir;
    MakeDirs(dir.File("folder.dat/inside"));
    ASSERT_EQ(mkfifo(dir.File("pipe.dat").c_str(), 0644), 0);
    ASSERT_EQ(symlink("loop.dat", dir.File("loop.dat").c_str()), 0);
    const std::set<std::string> before = FolderEntries(dir.Path());

    EXPECT_FALSE(Replace(dir.File("folder.dat")));
    EXPECT_FALSE(Replace(dir.File("pipe.dat")));
    EXPECT_FALSE(Replace(dir.File("loop.dat")));
    EXPECT_FALSE(Replace(dir.File("no such folder/eeprom.dat")));

    EXPECT_EQ(FolderEntries(dir.Path()), before) << "nothing replaced, nothing left over";
    EXPECT_TRUE(fs::is_directory(dir.File("folder.dat/inside")));
    EXPECT_TRUE(fs::is_fifo(dir.File("pipe.dat")));
}

}  // namespace
