// Saving when a file cannot be written: the user learns of it through the
// error log, no drive is confirmed that was not written, and the rest of the
// save goes on. CI runs as root, so the failures come from the file system's
// shape, not from permissions.

#include "save_fixture.h"

#include "linux_file_calls.h"

#include <sys/stat.h>

#include <cerrno>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class SaveFailureTest;

struct FailureCase {
    const char* name;
    // Breaks something; `beforeOpen` ones before the window reads config.ini.
    std::function<void(SaveFailureTest&)> breakIt;
    bool beforeOpen;
    // The error the user is shown (the toolkit's file layer words it).
    std::function<wxString(SaveFailureTest&)> error;
    bool eWritten;  // drive E (the first) gets its record
};

class SaveFailureTest : public SaveFixture, public testing::WithParamInterface<FailureCase> {
public:
    std::string ConfigOnE() const { return m_driveE + "/config.cfg"; }
    std::string DriveE() const { return m_driveE; }
    std::string WorkFile(const std::string& name) const { return m_work.File(name); }
    void RemoveE() { fs::remove_all(m_driveE); }
    // Unmounted after the scan with its folder kept (or another filesystem
    // mounted there): the folder is no longer on the device found at start-up.
    void ReplaceDeviceUnderE() { m_state.deviceDrives[0].deviceNumber = "0:999"; }
};

wxString Path(const std::string& path) {
    return wxString::FromUTF8(path);
}

const FailureCase FAILURE_CASES[] = {
    // The device was pulled out after start-up: its folder is gone.
    {"DriveRemoved", [](SaveFailureTest& f) { f.RemoveE(); }, false,
     [](SaveFailureTest& f) {
         return "The Zorbix at '" + Path(f.DriveE()) +
                "' is no longer connected: config.cfg was not written.";
     },
     false},
    // The device was unmounted after start-up, its folder kept: nothing may
    // land on the computer's own disk.
    {"DriveUnmountedFolderKept", [](SaveFailureTest& f) { f.ReplaceDeviceUnderE(); }, false,
     [](SaveFailureTest& f) {
         return "The Zorbix at '" + Path(f.DriveE()) +
                "' is no longer connected: config.cfg was not written.";
     },
     false},
    // The file cannot take the place of what is there.
    {"ConfigCfgIsAFolder", [](SaveFailureTest& f) { MakeDirs(f.ConfigOnE()); }, false,
     [](SaveFailureTest& f) {
         return "Could not write the file '" + Path(f.ConfigOnE()) + "' (error 21: Is a directory).";
     },
     false},
    // config.ini cannot be written; the devices still are.
    {"ConfigIniIsAFolder", [](SaveFailureTest& f) { MakeDirs(f.WorkFile("config.ini")); }, true,
     [](SaveFailureTest& f) {
         return "can't open file '" + Path(f.WorkFile("config.ini")) + "' (error 21: Is a directory)";
     },
     true},
};

TEST_P(SaveFailureTest, ReportsTheFailureConfirmsOnlyWhatWasWrittenAndGoesOn) {
    const FailureCase& c = GetParam();
    if (c.beforeOpen) c.breakIt(*this);
    LogCapture log;
    Open();
    if (!c.beforeOpen) c.breakIt(*this);
    log.Clear();
    ExpectConfirmations(c.eWritten ? 2 : 1);

    EXPECT_EQ(ClickSave(), wxID_OK);

    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], c.error(*this));

    if (c.eWritten)
        EXPECT_EQ(RecordOn(m_driveE), DEFAULT_RECORD_E);
    else
        EXPECT_FALSE(fs::is_regular_file(ConfigOnE()));
    EXPECT_EQ(RecordOn(m_driveG), DEFAULT_RECORD_G);

    ExpectConfirmationBoxes(c.eWritten ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Failures, SaveFailureTest, testing::ValuesIn(FAILURE_CASES),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.name);
                         });

// The folder whose flush fails (by its inode): drive E's.
ino_t flushFailingFolder = 0;

int FsyncFailingForOneFolder(int fd) {
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_ino == flushFailingFolder) {
        errno = EIO;
        return -1;
    }
    return fsync(fd);
}

class SaveFlushFailureTest : public SaveFixture {};

// config.cfg reached drive E but could not be flushed to the stick: E is not
// confirmed (the user would pull it out believing it done) and the user is
// told the file may not be complete; drive G is written and confirmed.
TEST_F(SaveFlushFailureTest, AFileThatCouldNotBeFlushedIsReportedNotConfirmed) {
    LogCapture log;
    Open();
    log.Clear();
    struct stat status {};
    ASSERT_EQ(stat(m_driveE.c_str(), &status), 0);
    flushFailingFolder = status.st_ino;
    const LinuxFileCalls saved = FileWriterLinuxCalls();
    FileWriterLinuxCalls().fsync = &FsyncFailingForOneFolder;
    ExpectConfirmations(1);  // drive G's
    const int result = ClickSave();
    FileWriterLinuxCalls() = saved;

    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(log.Errors(),
              std::vector<wxString>{"The file '" + Path(m_driveE + "/config.cfg") +
                                    "' may not be complete on the device: it could not be flushed "
                                    "(error 5: Input/output error)."});
    EXPECT_EQ(RecordOn(m_driveE).size(), 80u) << "the new bytes stay in place";
    EXPECT_EQ(RecordOn(m_driveG).size(), 80u);
    const auto boxes = m_recorder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "only drive G is confirmed";
    EXPECT_EQ(boxes[0].message, CONFIRM_TEXT);
}

}  // namespace
