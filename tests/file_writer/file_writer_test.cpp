// The shared all-or-nothing file write, as plintar uses it (config.ini,
// config.cfg in a folder held open, a link at the name replaced) and as
// drevlin uses it (eeprom.dat and the command line's files: links followed,
// only files it may write). Faults of the medium come through the table of
// system calls the writer makes.

#include "file_writer.h"
#include "linux_file_calls.h"

#include "child_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string OLD_BYTES(300, 'o');
const std::string NEW_BYTES("new\0bytes\xff", 10);

FileWriteOptions DrevlinOptions() {
    FileWriteOptions options;
    options.followLinks = true;
    options.writableOnly = true;
    return options;
}

// The medium's faults, injected into the writer's system calls: a refused
// mode change, and a failing flush of the folder or of the n-th flush of a
// file. Counts the calls. Restores the system's calls at the end.
class MediumFaults {
public:
    MediumFaults() : m_saved(FileWriterLinuxCalls()) {
        state = State{};
        FileWriterLinuxCalls().fchmod = &Fchmod;
        FileWriterLinuxCalls().fsync = &Fsync;
    }
    ~MediumFaults() { FileWriterLinuxCalls() = m_saved; }

    struct State {
        int fchmodError = 0;
        int folderSyncError = 0;
        int fileSyncError = 0;
        int failFileSyncNumber = 0;  // 1 = the flush before the swap, 2 = the one under the final name
        int fchmodCalls = 0;
        int fileSyncs = 0;
        int folderSyncs = 0;
    };
    static State state;

private:
    static int Fchmod(int fd, mode_t mode) {
        ++state.fchmodCalls;
        if (state.fchmodError != 0) {
            errno = state.fchmodError;
            return -1;
        }
        return ::fchmod(fd, mode);
    }
    static int Fsync(int fd) {
        struct stat status {};
        fstat(fd, &status);
        if (S_ISDIR(status.st_mode)) {
            ++state.folderSyncs;
            if (state.folderSyncError == 0) return ::fsync(fd);
            errno = state.folderSyncError;
            return -1;
        }
        if (++state.fileSyncs != state.failFileSyncNumber) return ::fsync(fd);
        errno = state.fileSyncError;
        return -1;
    }

    LinuxFileCalls m_saved;
};
MediumFaults::State MediumFaults::state;

TEST(FileWriter, CreatesOrReplacesTheFileAndLeavesNothingElse) {
    for (const bool drevlin : {false, true}) {
        SCOPED_TRACE(drevlin ? "drevlin" : "plintar");
        const FileWriteOptions options = drevlin ? DrevlinOptions() : FileWriteOptions{};
        TempDir dir;
        ScopedUmask mask(022);
        FileWriteResult result = ReplaceFileAtomically(dir.File("new.dat"), NEW_BYTES, options);
        EXPECT_TRUE(result.Ok());
        EXPECT_TRUE(result.newBytesInPlace);
        EXPECT_EQ(ReadTextFile(dir.File("new.dat")), NEW_BYTES);
        EXPECT_EQ(FileMode(dir.File("new.dat")), 0644u) << "a new file gets what the mask allows";

        WriteTextFile(dir.File("old.dat"), OLD_BYTES);
        ASSERT_EQ(chmod(dir.File("old.dat").c_str(), 0640), 0);
        EXPECT_TRUE(ReplaceFileAtomically(dir.File("old.dat"), NEW_BYTES, options).Ok());
        EXPECT_EQ(ReadTextFile(dir.File("old.dat")), NEW_BYTES);
        EXPECT_EQ(FileMode(dir.File("old.dat")), 0640u) << "an existing file keeps its permissions";
        EXPECT_EQ(FolderEntries(dir.Path()), (std::set<std::string>{"new.dat", "old.dat"}));
    }
}

// A FAT, exFAT or NTFS stick mounted for all users refuses a mode change to
// anyone but the mount's owner: the save goes on with what the medium gives.
TEST(FileWriter, ARefusedModeChangeIsNoFailure) {
    const struct {
        int error;
        bool ok;
    } cases[] = {{EPERM, true}, {ENOTSUP, true}, {EIO, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        TempDir dir;
        ScopedUmask mask(022);
        WriteTextFile(dir.File("config.ini"), OLD_BYTES);
        ASSERT_EQ(chmod(dir.File("config.ini").c_str(), 0600), 0);
        MediumFaults faults;
        MediumFaults::state.fchmodError = c.error;
        const FileWriteResult result = ReplaceFileAtomically(dir.File("config.ini"), NEW_BYTES);
        EXPECT_EQ(MediumFaults::state.fchmodCalls, 1);
        EXPECT_EQ(result.Ok(), c.ok);
        EXPECT_EQ(ReadTextFile(dir.File("config.ini")), c.ok ? NEW_BYTES : OLD_BYTES);
        if (!c.ok) {
            EXPECT_EQ(result.failedStep, FileWriteStep::Write);
            EXPECT_EQ(result.systemError, static_cast<unsigned long>(EIO));
        }
        EXPECT_EQ(FolderEntries(dir.Path()), std::set<std::string>{"config.ini"});
    }
}

TEST(FileWriter, AModeThatAlreadyMatchesIsNotSetAgain) {
    TempDir dir;
    ScopedUmask mask(022);
    WriteTextFile(dir.File("eeprom.dat"), OLD_BYTES);
    ASSERT_EQ(chmod(dir.File("eeprom.dat").c_str(), 0644), 0);
    MediumFaults faults;
    MediumFaults::state.fchmodError = EPERM;
    EXPECT_TRUE(ReplaceFileAtomically(dir.File("eeprom.dat"), NEW_BYTES, DrevlinOptions()).Ok());
    EXPECT_EQ(MediumFaults::state.fchmodCalls, 0);
    EXPECT_EQ(ReadTextFile(dir.File("eeprom.dat")), NEW_BYTES);
}

// The folder's flush: a filesystem that keeps no folder flushes loses
// nothing; any other failure is reported, with the new bytes in place (EROFS
// after the swap: the medium went read-only; EBADF: no folder was held).
TEST(FileWriter, AFolderFlushFailsOnlyWhenTheFilesystemCouldFlushIt) {
    const struct {
        int error;
        bool ok;
    } cases[] = {{EINVAL, true}, {ENOTSUP, true}, {EOPNOTSUPP, true}, {EROFS, false},
                 {EBADF, false}, {EIO, false},    {ENOSPC, false}};
    for (const bool inHeldFolder : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.error) + (inHeldFolder ? " in a held folder" : ""));
            TempDir dir;
            WriteTextFile(dir.File("config.cfg"), OLD_BYTES);
            MediumFaults faults;
            MediumFaults::state.folderSyncError = c.error;
            FileWriteResult result;
            if (inHeldFolder) {
                const int folder = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                ASSERT_GE(folder, 0);
                result = ReplaceFileInFolder(folder, "config.cfg", NEW_BYTES);
                close(folder);
            } else {
                result = ReplaceFileAtomically(dir.File("config.cfg"), NEW_BYTES, DrevlinOptions());
            }
            EXPECT_EQ(MediumFaults::state.folderSyncs, 1);
            EXPECT_EQ(result.Ok(), c.ok);
            EXPECT_TRUE(result.newBytesInPlace);
            if (!c.ok) {
                EXPECT_EQ(result.failedStep, FileWriteStep::Flush);
                EXPECT_EQ(result.systemError, static_cast<unsigned long>(c.error));
            }
            EXPECT_EQ(ReadTextFile(dir.File("config.cfg")), NEW_BYTES);
            EXPECT_EQ(FolderEntries(dir.Path()), std::set<std::string>{"config.cfg"});
        }
    }
}

// The file is flushed before the swap and again under its final name: a
// failure before leaves the old file, one after is a Flush with the new bytes.
// Every failure of a file's flush counts, EINVAL and EROFS too (only pipes and
// sockets answer those, and a regular file is all that is written).
TEST(FileWriter, AFailedFileFlushSaysWhichBytesTheFileHolds) {
    for (const int error : {EIO, EINVAL, EROFS})
        for (const int failing : {1, 2}) {
            SCOPED_TRACE(std::to_string(error) + " at flush " + std::to_string(failing));
            TempDir dir;
            WriteTextFile(dir.File("config.cfg"), OLD_BYTES);
            MediumFaults faults;
            MediumFaults::state.failFileSyncNumber = failing;
            MediumFaults::state.fileSyncError = error;
            const FileWriteResult result = ReplaceFileAtomically(dir.File("config.cfg"), NEW_BYTES);
            EXPECT_EQ(result.failedStep, failing == 1 ? FileWriteStep::Write : FileWriteStep::Flush);
            EXPECT_EQ(result.systemError, static_cast<unsigned long>(error));
            EXPECT_EQ(result.newBytesInPlace, failing == 2);
            EXPECT_EQ(ReadTextFile(dir.File("config.cfg")), failing == 2 ? NEW_BYTES : OLD_BYTES);
            EXPECT_EQ(FolderEntries(dir.Path()), std::set<std::string>{"config.cfg"});
        }
}

// A medium that fills up half way (a file size limit in a child): the old
// file stays whole and no partial file is left; an in-place write would fail
// this test.
TEST(FileWriter, AWriteCutOffHalfWayLeavesTheOldFileWhole) {
    for (const bool drevlin : {false, true}) {
        SCOPED_TRACE(drevlin ? "drevlin" : "plintar");
        TempDir dir;
        const std::string path = dir.File("eeprom.dat");
        WriteTextFile(path, OLD_BYTES);
        const std::string longer(1000, 'n');
        const int outcome = RunInChild(
            [&] {
                const FileWriteResult r =
                    ReplaceFileAtomically(path, longer, drevlin ? DrevlinOptions() : FileWriteOptions{});
                return r.failedStep == FileWriteStep::Write && r.systemError == EFBIG && !r.newBytesInPlace
                           ? 1
                           : 0;
            },
            false, 500);
        EXPECT_EQ(outcome, 1);
        EXPECT_EQ(ReadTextFile(path), OLD_BYTES);
        EXPECT_EQ(FolderEntries(dir.Path()), std::set<std::string>{"eeprom.dat"});
    }
}

// eeprom.dat behind a link is written through to the link's target; a link
// at config.cfg's name is replaced, never followed.
TEST(FileWriter, LinksAreFollowedOnlyWhenAsked) {
    TempDir dir;
    MakeDirs(dir.File("store"));
    WriteTextFile(dir.File("store/real.dat"), OLD_BYTES);
    ASSERT_EQ(symlink(dir.File("store/real.dat").c_str(), dir.File("store/link.dat").c_str()), 0);
    ASSERT_EQ(symlink("store/link.dat", dir.File("eeprom.dat").c_str()), 0);
    ASSERT_TRUE(ReplaceFileAtomically(dir.File("eeprom.dat"), NEW_BYTES, DrevlinOptions()).Ok());
    EXPECT_TRUE(fs::is_symlink(dir.File("eeprom.dat")));
    EXPECT_EQ(ReadTextFile(dir.File("store/real.dat")), NEW_BYTES);
    EXPECT_EQ(FolderEntries(dir.File("store")), (std::set<std::string>{"link.dat", "real.dat"}));

    WriteTextFile(dir.File("victim"), "keep");
    ASSERT_EQ(chmod(dir.File("victim").c_str(), 0600), 0);
    ASSERT_EQ(symlink(dir.File("victim").c_str(), dir.File("config.cfg").c_str()), 0);
    ScopedUmask mask(022);
    ASSERT_TRUE(ReplaceFileAtomically(dir.File("config.cfg"), NEW_BYTES).Ok());
    EXPECT_FALSE(fs::is_symlink(dir.File("config.cfg")));
    EXPECT_EQ(ReadTextFile(dir.File("config.cfg")), NEW_BYTES);
    EXPECT_EQ(FileMode(dir.File("config.cfg")), 0644u) << "nothing taken over from the link's target";
    EXPECT_EQ(ReadTextFile(dir.File("victim")), "keep");
}

// The kernel's rule for sticky shared folders, at every link on the way: a
// link in a folder that is sticky and writable by all is followed only for
// its owner or when the folder's owner made it. Links are given away with
// lchown (the tests run as root; root's own links are always followed).
TEST(FileWriter, LinksInStickySharedFoldersAreFollowedOnlyUnderTheKernelsRule) {
    const uid_t otherUser = 4242;
    const uid_t folderOwner = 4343;
    const struct {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link in a sticky shared folder", 01777, 0, otherUser, false},
        {"the folder owner's link there", 01777, folderOwner, folderOwner, true},
        {"the user's own link there", 01777, folderOwner, 0, true},
        {"another user's link in a folder all may write, not sticky", 0777, 0, otherUser, true},
        {"another user's link in a sticky folder only its group may write", 01770, 0, otherUser, true},
    };
    for (const auto& c : cases) {
        for (const bool onTheWay : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (onTheWay ? ", a link to a folder on the way" : ""));
            TempDir dir;
            MakeDirs(dir.File("shared"));
            MakeDirs(dir.File("home"));
            WriteTextFile(dir.File("home/eeprom.dat"), OLD_BYTES);
            // The user's own link reaches the planted one: every hop is judged.
            const std::string planted = onTheWay ? "shared/folder" : "shared/eeprom.dat";
            ASSERT_EQ(
                symlink(dir.File(onTheWay ? "home" : "home/eeprom.dat").c_str(), dir.File(planted).c_str()),
                0);
            if (lchown(dir.File(planted).c_str(), c.linkOwner, c.linkOwner) != 0) GTEST_SKIP() << "not root";
            ASSERT_EQ(chown(dir.File("shared").c_str(), c.folderOwner, c.folderOwner), 0);
            ASSERT_EQ(chmod(dir.File("shared").c_str(), c.folderMode), 0);
            ASSERT_EQ(symlink(onTheWay ? "shared/folder/eeprom.dat" : "shared/eeprom.dat",
                              dir.File("eeprom.dat").c_str()),
                      0);

            const std::string throughPlanted = dir.File(onTheWay ? "shared/folder/eeprom.dat" : planted);
            for (const std::string& given : {dir.File("eeprom.dat"), throughPlanted}) {
                fs::path target;
                const FileWriteResult followed = FollowLinksSafely(given, target);
                EXPECT_EQ(followed.Ok(), c.followed);
                const FileWriteResult written = ReplaceFileAtomically(given, NEW_BYTES, DrevlinOptions());
                if (c.followed) {
                    EXPECT_TRUE(written.Ok());
                    EXPECT_EQ(fs::canonical(target), fs::canonical(dir.File("home/eeprom.dat")));
                } else {
                    EXPECT_EQ(written.failedStep, FileWriteStep::ForeignLink);
                    EXPECT_EQ(followed.failedStep, FileWriteStep::ForeignLink);
                    EXPECT_EQ(target, fs::path(dir.File(planted))) << "the refused link is named";
                    EXPECT_FALSE(written.newBytesInPlace);
                }
            }
            EXPECT_EQ(ReadTextFile(dir.File("home/eeprom.dat")), c.followed ? NEW_BYTES : OLD_BYTES);
            EXPECT_TRUE(fs::is_symlink(dir.File(planted)))
                << "a link is never replaced when followed or refused";
            EXPECT_EQ(FolderEntries(dir.File("home")), std::set<std::string>{"eeprom.dat"});
        }
    }
}

TEST(FileWriter, WhatIsNoFileToReplaceIsRefusedAndKept) {
    TempDir dir;
    MakeDirs(dir.File("folder.dat/inside"));
    ASSERT_EQ(mkfifo(dir.File("pipe.dat").c_str(), 0644), 0);
    ASSERT_EQ(symlink("loop.dat", dir.File("loop.dat").c_str()), 0);
    const std::set<std::string> before = FolderEntries(dir.Path());
    const struct {
        const char* name;
        FileWriteStep step;
        int error;
    } cases[] = {
        {"folder.dat", FileWriteStep::Check, EISDIR},
        {"pipe.dat", FileWriteStep::Check, EINVAL},
        {"loop.dat", FileWriteStep::Check, ELOOP},
        {"no such folder/eeprom.dat", FileWriteStep::CreateTemp, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileWriteResult result = ReplaceFileAtomically(dir.File(c.name), NEW_BYTES, DrevlinOptions());
        EXPECT_EQ(result.failedStep, c.step);
        EXPECT_EQ(result.systemError, static_cast<unsigned long>(c.error));
        EXPECT_FALSE(result.newBytesInPlace);
    }
    EXPECT_EQ(FolderEntries(dir.Path()), before) << "nothing replaced, nothing left over";
    EXPECT_TRUE(fs::is_directory(dir.File("folder.dat/inside")));
    EXPECT_TRUE(fs::is_fifo(dir.File("pipe.dat")));
}

// drevlin replaces only a file its user may write; plintar's own check comes
// before the writer (it reports through the toolkit).
TEST(FileWriter, AFileTheUserMayNotWriteIsKeptWhenOnlyWritableFilesAreReplaced) {
    TempDir dir;
    chmod(dir.Path().c_str(), 0777);
    const std::string path = dir.File("eeprom.dat");
    WriteTextFile(path, OLD_BYTES);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const int outcome = RunInChild(
        [&] {
            const FileWriteResult r = ReplaceFileAtomically(path, NEW_BYTES, DrevlinOptions());
            return r.failedStep == FileWriteStep::Check && r.systemError == EACCES ? 1 : 0;
        },
        true);
    EXPECT_EQ(outcome, 1);
    EXPECT_EQ(ReadTextFile(path), OLD_BYTES);
    EXPECT_EQ(FileMode(path), 0444u);
}

// A folder that takes no new file: written over in place, and when that fails
// half way the old bytes are put back. A link or a pipe is refused at once.
TEST(FileWriter, AWriteInPlaceThatFailsGetsTheOldBytesBack) {
    TempDir dir;
    const std::string path = dir.File("config.ini");
    WriteTextFile(path, OLD_BYTES);
    EXPECT_TRUE(OverwriteInPlace(path, NEW_BYTES, OLD_BYTES).Ok());
    EXPECT_EQ(ReadTextFile(path), NEW_BYTES);

    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink(path.c_str(), dir.File("link").c_str()), 0);
    for (const char* name : {"pipe", "link"}) {
        SCOPED_TRACE(name);
        const FileWriteResult refused = OverwriteInPlace(dir.File(name), NEW_BYTES, OLD_BYTES);
        EXPECT_EQ(refused.failedStep, FileWriteStep::Check);
        EXPECT_EQ(refused.systemError, static_cast<unsigned long>(name[0] == 'p' ? EINVAL : ELOOP));
    }
    EXPECT_EQ(ReadTextFile(path), NEW_BYTES);

    WriteTextFile(path, OLD_BYTES);
    const int outcome = RunInChild(
        [&] {
            const FileWriteResult r = OverwriteInPlace(path, std::string(1000, 'n'), OLD_BYTES);
            return r.failedStep == FileWriteStep::Write && r.systemError == EFBIG ? 1 : 0;
        },
        false, 500);
    EXPECT_EQ(outcome, 1);
    EXPECT_EQ(ReadTextFile(path), OLD_BYTES);
}

}  // namespace
