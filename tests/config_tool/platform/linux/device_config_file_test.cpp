// Writing config.cfg to a device: the 80 bytes exactly, all or nothing, and
// only to the device the scan found there.

#include "platform/device_config_file.h"

#include "child_process.h"
#include "device_number.h"
#include "linux_file_calls.h"
#include "log_capture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

DeviceConfigRecord SampleRecord() {
    DeviceConfigRecord record{};
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(0xA0 + i);
    return record;
}

DeviceDrive DriveAt(const std::string& folder, const std::string& deviceNumber) {
    return DeviceDrive{wxString::FromUTF8(folder), wxString::FromUTF8(folder), deviceNumber};
}

TEST(WriteDeviceConfigFile, ReplacesAnOlderFileWithExactlyTheEightyBytes) {
    TempDir dir;
    WriteTextFile(dir.File("config.cfg"), std::string(200, 'x'));
    LogCapture log;
    const DeviceConfigRecord record = SampleRecord();
    ASSERT_TRUE(WriteDeviceConfigFile(DriveAt(dir.Path(), DeviceNumberOf(dir.Path())), record));
    EXPECT_EQ(ReadBinaryFile(dir.File("config.cfg")),
              std::vector<std::uint8_t>(record.begin(), record.end()));
    EXPECT_EQ(FolderEntries(dir.Path()), std::set<std::string>{"config.cfg"});
    EXPECT_TRUE(log.Errors().empty());
}

// The device was unmounted after the scan (its folder left on the computer's
// disk, or gone), or something else is mounted there now: nothing is written.
TEST(WriteDeviceConfigFile, AFolderThatIsNoLongerTheScannedDeviceGetsNothing) {
    TempDir dir;
    const std::string kept = dir.File("media/ZORBIX");
    MakeDirs(kept);
    const std::string own = DeviceNumberOf(kept);
    const std::string other = DeviceNumberOf("/proc");  // surely another filesystem
    ASSERT_NE(other, own);
    const struct {
        std::string folder;
        std::string deviceNumber;
    } cases[] = {
        {kept, other},                  // the folder is on another filesystem than the scanned one
        {kept, ""},                     // no device number known
        {dir.File("media/GONE"), own},  // the mount point itself is gone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder + " " + c.deviceNumber);
        LogCapture log;
        EXPECT_FALSE(WriteDeviceConfigFile(DriveAt(c.folder, c.deviceNumber), SampleRecord()));
        EXPECT_EQ(log.Errors(),
                  std::vector<wxString>{"The Zorbix at '" + wxString::FromUTF8(c.folder) +
                                        "' is no longer connected: config.cfg was not written."});
        EXPECT_TRUE(fs::is_empty(kept));
        EXPECT_FALSE(FileExists(dir.File("media/GONE")));
    }
}

// A medium that fills up half way: the old record stays whole, or there is
// none where there was none, and no other file is left in the root folder.
TEST(WriteDeviceConfigFile, AFailedWriteLeavesTheOldRecordAndNothingElse) {
    for (const bool hadRecord : {true, false}) {
        SCOPED_TRACE(hadRecord ? "old record" : "no record");
        TempDir dir;
        const std::vector<std::uint8_t> old(80, 0x11);
        if (hadRecord) WriteBinaryFile(dir.File("config.cfg"), old);
        const DeviceDrive drive = DriveAt(dir.Path(), DeviceNumberOf(dir.Path()));
        // Any file on this medium takes 40 bytes at most; 1 means written, 2 reported.
        const int outcome = RunInChild(
            [&] {
                LogCapture log;
                const bool written = WriteDeviceConfigFile(drive, SampleRecord());
                return (written ? 1 : 0) + (log.Errors().empty() ? 0 : 2);
            },
            false, 40);
        EXPECT_EQ(outcome, 2);
        if (hadRecord) {
            EXPECT_EQ(ReadBinaryFile(dir.File("config.cfg")), old);
            EXPECT_EQ(FolderEntries(dir.Path()), std::set<std::string>{"config.cfg"});
        } else {
            EXPECT_TRUE(fs::is_empty(dir.Path()));
        }
    }
}

TEST(WriteDeviceConfigFile, AFolderWhereTheFileShouldBeIsReportedAndKept) {
    TempDir dir;
    MakeDirs(dir.File("config.cfg"));
    LogCapture log;
    EXPECT_FALSE(WriteDeviceConfigFile(DriveAt(dir.Path(), DeviceNumberOf(dir.Path())), SampleRecord()));
    EXPECT_TRUE(
        log.HasError("Could not write the file '" + dir.File("config.cfg") + "' (error 21: Is a directory)."))
        << (log.Errors().empty() ? wxString("no error") : log.Errors().front());
    EXPECT_TRUE(fs::is_directory(dir.File("config.cfg")));
    EXPECT_EQ(FolderEntries(dir.Path()), std::set<std::string>{"config.cfg"});
}

// A device pulled out half way: the filesystem's answer (here a folder in
// the way) would mislead, so the save says the device is gone, unless the
// scan's block device is still there. Once the new bytes are in place only
// their flush failed, and that keeps its own message.
TEST(WriteDeviceConfigFile, AWriteThatFailsAfterTheDeviceWentSaysItIsGone) {
    TempDir dir;
    MakeDirs(dir.File("stick/config.cfg"));
    const std::string stick = dir.File("stick");
    const std::string number = DeviceNumberOf(stick);
    MakeDirs(dir.File("sys/sdb1"));
    WriteTextFile(dir.File("sys/sdb1/dev"), number + "\n");
    const wxString gone = "The Zorbix at '" + wxString::FromUTF8(stick) +
                          "' is no longer connected: config.cfg was not written.";
    const wxString refused = "Could not write the file '" + wxString::FromUTF8(dir.File("stick/config.cfg")) +
                             "' (error 21: Is a directory).";
    const struct {
        const char* what;
        std::string deviceFolder;
        wxString error;
    } cases[] = {
        {"block device still there", dir.File("sys/sdb1"), refused},
        {"block device gone", dir.File("sys/sdb2"), gone},
        {"no block device known", "", refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceDrive drive = DriveAt(stick, number);
        drive.deviceFolder = c.deviceFolder;
        LogCapture log;
        EXPECT_FALSE(WriteDeviceConfigFile(drive, SampleRecord()));
        EXPECT_EQ(log.Errors(), std::vector<wxString>{c.error});
        EXPECT_TRUE(fs::is_directory(dir.File("stick/config.cfg")));
    }
}

int folderSyncError = 0;

int RefusedFchmod(int, mode_t) {
    errno = EPERM;
    return -1;
}

int FolderSyncFailing(int fd) {
    struct stat status {};
    fstat(fd, &status);
    if (!S_ISDIR(status.st_mode) || folderSyncError == 0) return fsync(fd);
    errno = folderSyncError;
    return -1;
}

// The stick's answers, through the file writer's table of system calls.
class StickFaults {
public:
    StickFaults() : m_saved(FileWriterLinuxCalls()) {}
    ~StickFaults() { FileWriterLinuxCalls() = m_saved; }

private:
    LinuxFileCalls m_saved;
};

// A FAT stick mounted for all users (uid=0,umask=000) refuses a mode change
// to anyone but the mount's owner: the old config.cfg is still replaced.
TEST(WriteDeviceConfigFile, AStickThatRefusesAModeChangeStillGetsTheRecord) {
    TempDir dir;
    WriteTextFile(dir.File("config.cfg"), std::string(80, 'x'));
    ASSERT_EQ(chmod(dir.File("config.cfg").c_str(), 0600), 0);
    StickFaults faults;
    FileWriterLinuxCalls().fchmod = &RefusedFchmod;
    LogCapture log;
    const DeviceConfigRecord record = SampleRecord();
    EXPECT_TRUE(WriteDeviceConfigFile(DriveAt(dir.Path(), DeviceNumberOf(dir.Path())), record));
    EXPECT_EQ(ReadBinaryFile(dir.File("config.cfg")),
              std::vector<std::uint8_t>(record.begin(), record.end()));
    EXPECT_TRUE(log.Errors().empty());
}

// The record is in place but the stick's folder could not be flushed: not a
// success (the user would pull the stick out), and the message says why.
// A filesystem that cannot flush a folder at all loses nothing.
TEST(WriteDeviceConfigFile, AFailedFlushIsReportedAsAFileThatMayBeIncomplete) {
    for (const int error : {EIO, EINVAL}) {
        SCOPED_TRACE(error);
        TempDir dir;
        StickFaults faults;
        FileWriterLinuxCalls().fsync = &FolderSyncFailing;
        folderSyncError = error;
        LogCapture log;
        const DeviceConfigRecord record = SampleRecord();
        const bool written = WriteDeviceConfigFile(DriveAt(dir.Path(), DeviceNumberOf(dir.Path())), record);
        EXPECT_EQ(ReadBinaryFile(dir.File("config.cfg")),
                  std::vector<std::uint8_t>(record.begin(), record.end()));
        if (error == EIO) {
            EXPECT_FALSE(written);
            EXPECT_EQ(log.Errors(),
                      std::vector<wxString>{"The file '" + wxString::FromUTF8(dir.File("config.cfg")) +
                                            "' may not be complete on the device: it could not be "
                                            "flushed (error 5: Input/output error)."});
        } else {
            EXPECT_TRUE(written);
            EXPECT_TRUE(log.Errors().empty());
        }
    }
}

// A link planted where the file goes is replaced, never followed.
TEST(WriteDeviceConfigFile, APlantedLinkIsReplacedNotFollowed) {
    TempDir dir;
    MakeDirs(dir.File("stick"));
    WriteTextFile(dir.File("victim"), "keep");
    fs::create_symlink(dir.File("victim"), dir.File("stick/config.cfg"));
    ASSERT_TRUE(
        WriteDeviceConfigFile(DriveAt(dir.File("stick"), DeviceNumberOf(dir.File("stick"))), SampleRecord()));
    EXPECT_EQ(ReadTextFile(dir.File("victim")), "keep");
    EXPECT_FALSE(fs::is_symlink(dir.File("stick/config.cfg")));
    EXPECT_EQ(ReadBinaryFile(dir.File("stick/config.cfg")).size(), 80u);
}

}  // namespace
