// "Program...": the file check, the EEPROM backup and its file, and the
// hand-over to the update, against a fake device.

#include "update_test_fakes.h"

#include "logic/update_program.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

// Drives ProgramFirmware from a chosen path to the end of the update and judges it by the event
// log, the messages, the fake device's memory and the files in a temporary folder. The fixture
// writes a good firmware.hex; a test then changes the file, the path, the device's faults or the
// user's answer before it calls Program. The expected order runs through the tests: the firmware
// file is judged before a connector is made, the EEPROM is read and saved over the first
// connection, and the update runs over a second one.
constexpr int CMD_READ_EEPROM = 0x04;
constexpr int CMD_WRITE = 0x02;
constexpr int CMD_IDENTIFY = 0x7A;

class ProgramFirmwareTest : public testing::Test {
protected:
    // The good file is written before each test body; a test that needs other content overwrites
    // it under the same path.
    ProgramFirmwareTest() : cwd_(dir_.path()) { WriteTextFile(FirmwarePath(), TEST_FIRMWARE); }

    std::string FirmwarePath() const { return dir_.file("firmware.hex"); }
    // ProgramFirmware is given no name for the EEPROM copy. The tests look for eeprom.dat in dir_,
    // which is both the working directory and the folder of firmware.hex.
    void Program(const wxString& path) { ProgramFirmware(path, env_, *data_); }
    void Program() { Program(wxString::FromUTF8(FirmwarePath())); }
    std::vector<std::uint8_t> DeviceEeprom() const {
        return {env_.device.eeprom.begin(), env_.device.eeprom.end()};
    }

    // Must stay declared before cwd_: members are built in this order and cwd_ takes its path from
    // dir_. Destruction runs the other way, so cwd_ goes before the folder does.
    TempDir dir_;
    ScopedChdir cwd_;
    FakeEnvironment env_;
    std::unique_ptr<UpdateData> data_ = std::make_unique<UpdateData>();
};

TEST_F(ProgramFirmwareTest, NoFileChosenContactsNoDevice) {
    Program(wxString());

    EXPECT_EQ(env_.Messages(), std::vector<wxString>{"Message|No file to update Zorbix or Quenta!"});
    EXPECT_TRUE(env_.Only(UpdateEvent::ConnectorMade).empty());
    EXPECT_FALSE(FileExists(dir_.file("eeprom.dat")));
}

TEST_F(ProgramFirmwareTest, BacksUpTheEepromThenUpdatesOverASecondConnection) {
    Program();

    // First connection: Identify asking for no answer, then 16 EEPROM reads.
    const UpdateLog& log = env_.log;
    ASSERT_GE(log.size(), 20u);
    EXPECT_EQ(log[0].kind, UpdateEvent::ConnectorMade);
    EXPECT_EQ(log[1].kind, UpdateEvent::Opened);
    EXPECT_EQ(log[2].command, CMD_IDENTIFY);
    EXPECT_EQ(log[2].bytesSent, 14u);
    EXPECT_EQ(log[2].expected, 0u);
    for (std::uint32_t k = 0; k < 16; ++k) {
        const UpdateEvent& read = log[3 + k];
        EXPECT_EQ(read.kind, UpdateEvent::Command);
        EXPECT_EQ(read.command, CMD_READ_EEPROM);
        // Sixteen reads of 16 bytes cover the 256-byte EEPROM, from address 0 to a last read at
        // 240.
        EXPECT_EQ(read.address, k * 16);
        EXPECT_EQ(read.bytesSent, 21u);
        EXPECT_EQ(read.expected, 21u);
    }
    // Its pipes close before the update's connection is made; it goes last.
    EXPECT_EQ(log[19].kind, UpdateEvent::PipesClosed);
    EXPECT_EQ(log[20].kind, UpdateEvent::ConnectorMade);
    EXPECT_EQ(env_.Only(UpdateEvent::ConnectorMade).size(), 2u);
    EXPECT_EQ(log.back().kind, UpdateEvent::ConnectorGone);
    // Two connectors gone in a row at the very end: the first one outlives the whole update,
    // although its pipes closed long before.
    EXPECT_EQ(log[log.size() - 2].kind, UpdateEvent::ConnectorGone);

    EXPECT_EQ(ReadBinaryFile(dir_.file("eeprom.dat")), DeviceEeprom());
    // Device memory is indexed by address, so the slice from 0x0700 lines up with the first byte
    // of the image.
    EXPECT_EQ(std::vector<std::uint8_t>(env_.device.program.begin() + 0x0700, env_.device.program.end()),
              TestFirmwareImage());
    EXPECT_TRUE(env_.Messages().empty());
}

TEST_F(ProgramFirmwareTest, DeviceNotOpenedStopsWithoutBackupOrUpdate) {
    env_.device.opens = false;
    Program();

    EXPECT_TRUE(env_.Messages().empty()) << "the connector tells the user itself";
    // Not even Identify is sent when opening fails.
    EXPECT_TRUE(env_.Only(UpdateEvent::Command).empty());
    EXPECT_EQ(env_.Only(UpdateEvent::ConnectorMade).size(), 1u);
    EXPECT_EQ(env_.log.back().kind, UpdateEvent::ConnectorGone);
    EXPECT_FALSE(FileExists(dir_.file("eeprom.dat")));
}

// Makes the EEPROM read number `nth`, counted from 1, return `result` instead of a full answer: 0
// for none, 2 for an answer shorter than the 21 bytes expected.
struct EepromFailure {
    const char* name;
    int nth;
    int result;
};

class ProgramFirmwareEepromFailureTest : public ProgramFirmwareTest,
                                         public testing::WithParamInterface<EepromFailure> {};

TEST_P(ProgramFirmwareEepromFailureTest, AsksToConnectTheDeviceAndKeepsTheOldCopy) {
    const std::vector<std::uint8_t> oldCopy(256, 0x42);
    WriteBinaryFile(dir_.file("eeprom.dat"), oldCopy);
    env_.device.faults[{CMD_READ_EEPROM, GetParam().nth}] = GetParam().result;
    Program();

    EXPECT_EQ(env_.Messages(), std::vector<wxString>{"Message|Please connect device first!"});
    // Reading stops at the failed command with no retry: a fault on read 7 leaves exactly 7 reads
    // in the log.
    EXPECT_EQ(env_.Commands(CMD_READ_EEPROM).size(), static_cast<std::size_t>(GetParam().nth));
    EXPECT_EQ(env_.Only(UpdateEvent::ConnectorMade).size(), 1u) << "no update";
    EXPECT_EQ(env_.log.back().kind, UpdateEvent::ConnectorGone);
    // A partly read EEPROM must not reach the disk, even when only the last of the 16 reads fails.
    EXPECT_EQ(ReadBinaryFile(dir_.file("eeprom.dat")), oldCopy);
}

INSTANTIATE_TEST_SUITE_P(Reads, ProgramFirmwareEepromFailureTest,
                         testing::Values(EepromFailure{"FirstFails", 1, 0},
                                         EepromFailure{"LastAnswersShort", 16, 2},
                                         EepromFailure{"MiddleFails", 7, 0}),
                         [](const testing::TestParamInfo<EepromFailure>& info) { return info.param.name; });

TEST_F(ProgramFirmwareTest, FailedUpdateStillReplacesTheEepromCopy) {
    WriteBinaryFile(dir_.file("eeprom.dat"), std::vector<std::uint8_t>(256, 0x42));
    // The tenth write fails, well after the EEPROM was read and saved, so the file already holds
    // the device's bytes when the error is shown.
    env_.device.faults[{CMD_WRITE, 10}] = 0;
    Program();

    EXPECT_EQ(env_.Messages(), std::vector<wxString>{"Error|Error UPDATING! (2)"});
    EXPECT_EQ(ReadBinaryFile(dir_.file("eeprom.dat")), DeviceEeprom());
}

TEST_F(ProgramFirmwareTest, EepromCopyThatCannotBeCreatedDoesNotStopTheUpdate) {
    // The backup file is a convenience the update does not depend on: this failure gives no
    // message and the program is still written, unlike a failed EEPROM read, which ends
    // everything.
    MakeDirs(dir_.file("eeprom.dat"));  // a folder where the file should be
    Program();

    EXPECT_TRUE(env_.Messages().empty());
    EXPECT_EQ(std::vector<std::uint8_t>(env_.device.program.begin() + 0x0700, env_.device.program.end()),
              TestFirmwareImage());
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        entries.insert(entry.path().filename().string());
    EXPECT_EQ(entries, (std::set<std::string>{"eeprom.dat", "firmware.hex"}))
        << "no temporary file left behind";
}

TEST_F(ProgramFirmwareTest, UnopenableFirmwareFileIsReportedBeforeTheDeviceIsContacted) {
    const std::string missing = dir_.file("missing.hex");
    Program(wxString::FromUTF8(missing));

    EXPECT_EQ(env_.Messages(),
              std::vector<wxString>{"Error|Cannot open the firmware file:\n" + wxString::FromUTF8(missing)});
    EXPECT_TRUE(env_.Only(UpdateEvent::ConnectorMade).empty());
    EXPECT_FALSE(FileExists(dir_.file("eeprom.dat")));
}

// The data line at 0x0700 has a wrong checksum (0x70 instead of 0x71).
const char* const DAMAGED_FIRMWARE =
    ":020000040000FA\n"
    ":10070000101112131415161718191A1B1C1D1E1F70\n"
    ":00000001FF\n";

TEST_F(ProgramFirmwareTest, DamagedFileAsksFirstAndNoLeavesTheDeviceAlone) {
    WriteTextFile(FirmwarePath(), DAMAGED_FIRMWARE);
    Program();

    EXPECT_EQ(env_.Messages(),
              std::vector<wxString>{"Warning|The firmware file is damaged at line 2!\nUpdate anyway?"});
    // The fake user's answer is no unless a test sets answerYes, so the question alone must keep
    // the connector from being made.
    EXPECT_TRUE(env_.Only(UpdateEvent::ConnectorMade).empty());
    EXPECT_FALSE(FileExists(dir_.file("eeprom.dat")));
}

TEST_F(ProgramFirmwareTest, DamagedFileIsProgrammedAsReadWhenTheUserSaysYes) {
    WriteTextFile(FirmwarePath(), DAMAGED_FIRMWARE);
    env_.answerYes = true;
    Program();

    ASSERT_EQ(env_.Only(UpdateEvent::Question).size(), 1u);
    EXPECT_EQ(env_.log.front().kind, UpdateEvent::Question) << "asked before the first connection";
    // The question is the only message: once the user agrees, the wrong checksum is not reported a
    // second time during the update.
    EXPECT_EQ(env_.Messages().size(), 1u);
    EXPECT_EQ(ReadBinaryFile(dir_.file("eeprom.dat")), DeviceEeprom());
    // The damaged record's 16 data bytes are used as they stand, 0x10 to 0x1F at 0x0700. The rest
    // of the 0x7900 bytes has no record and is programmed as erased, 0xFF.
    std::vector<std::uint8_t> expected(0x7900, 0xFF);
    for (int i = 0; i < 16; ++i) expected[i] = static_cast<std::uint8_t>(0x10 + i);
    EXPECT_EQ(std::vector<std::uint8_t>(env_.device.program.begin() + 0x0700, env_.device.program.end()),
              expected);
}

TEST_F(ProgramFirmwareTest, OversizedFileIsRefusedBeforeTheDeviceIsContacted) {
    // One byte over 4 MB, the smallest size that must be refused. The text is no valid HEX either,
    // yet the size is what gets reported, with no question asked.
    WriteTextFile(FirmwarePath(), std::string(4 * 1024 * 1024 + 1, '0'));
    Program();

    EXPECT_EQ(env_.Messages(),
              std::vector<wxString>{"Error|The firmware file is too large (more than 4 MB):\n" +
                                    wxString::FromUTF8(FirmwarePath())});
    EXPECT_TRUE(env_.Only(UpdateEvent::ConnectorMade).empty());
}

}  // namespace
