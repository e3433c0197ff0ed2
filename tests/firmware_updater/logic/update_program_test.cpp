// "Program...": the file check, the EEPROM backup and its file, and the
// hand-over to the update, against a fake device.

#include "update_test_fakes.h"

#include "logic/update_run.h"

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
    ProgramFirmwareTest() : m_cwd(m_dir.Path()) { WriteTextFile(FirmwarePath(), TEST_FIRMWARE); }

    std::string FirmwarePath() const { return m_dir.File("firmware.hex"); }
    void Program(const wxString& path) { ProgramFirmware(path, m_env, *m_data); }
    void Program() { Program(wxString::FromUTF8(FirmwarePath())); }
    std::vector<std::uint8_t> DeviceEeprom() const {
        return {m_env.device.eeprom.begin(), m_env.device.eeprom.end()};
    }

    TempDir m_dir;
    ScopedChdir m_cwd;
    FakeEnvironment m_env;
    std::unique_ptr<UpdateData> m_data = std::make_unique<UpdateData>();
};

TEST_F(ProgramFirmwareTest, NoFileChosenContactsNoDevice) {
    Program(wxString());

    EXPECT_EQ(m_env.Messages(), std::vector<wxString>{"Message|No file to update Zorbix or Quenta!"});
    EXPECT_TRUE(m_env.Only(UpdateEvent::CONNECTOR_MADE).empty());
    EXPECT_FALSE(FileExists(m_dir.File("eeprom.dat")));
}

TEST_F(ProgramFirmwareTest, BacksUpTheEepromThenUpdatesOverASecondConnection) {
    Program();

    // First connection: Identify asking for no answer, then 16 EEPROM reads.
    const UpdateLog& log = m_env.log;
    ASSERT_GE(log.size(), 20u);
    EXPECT_EQ(log[0].kind, UpdateEvent::CONNECTOR_MADE);
    EXPECT_EQ(log[1].kind, UpdateEvent::OPENED);
    EXPECT_EQ(log[2].command, CMD_IDENTIFY);
    EXPECT_EQ(log[2].bytesSent, 14u);
    EXPECT_EQ(log[2].expected, 0u);
    for (std::uint32_t k = 0; k < 16; ++k) {
        const UpdateEvent& read = log[3 + k];
        EXPECT_EQ(read.kind, UpdateEvent::COMMAND);
        EXPECT_EQ(read.command, CMD_READ_EEPROM);
        EXPECT_EQ(read.address, k * 16);
        EXPECT_EQ(read.bytesSent, 21u);
        EXPECT_EQ(read.expected, 21u);
    }
    // Its pipes close before the update's connection is made; it goes last.
    EXPECT_EQ(log[19].kind, UpdateEvent::PIPES_CLOSED);
    EXPECT_EQ(log[20].kind, UpdateEvent::CONNECTOR_MADE);
    EXPECT_EQ(m_env.Only(UpdateEvent::CONNECTOR_MADE).size(), 2u);
    EXPECT_EQ(log.back().kind, UpdateEvent::CONNECTOR_GONE);
    EXPECT_EQ(log[log.size() - 2].kind, UpdateEvent::CONNECTOR_GONE);

    EXPECT_EQ(ReadBinaryFile(m_dir.File("eeprom.dat")), DeviceEeprom());
    EXPECT_EQ(std::vector<std::uint8_t>(m_env.device.program.begin() + 0x0700, m_env.device.program.end()),
              TestFirmwareImage());
    EXPECT_TRUE(m_env.Messages().empty());
}

TEST_F(ProgramFirmwareTest, DeviceNotOpenedStopsWithoutBackupOrUpdate) {
    m_env.device.opens = false;
    Program();

    EXPECT_TRUE(m_env.Messages().empty()) << "the connector tells the user itself";
    EXPECT_TRUE(m_env.Only(UpdateEvent::COMMAND).empty());
    EXPECT_EQ(m_env.Only(UpdateEvent::CONNECTOR_MADE).size(), 1u);
    EXPECT_EQ(m_env.log.back().kind, UpdateEvent::CONNECTOR_GONE);
    EXPECT_FALSE(FileExists(m_dir.File("eeprom.dat")));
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
    WriteBinaryFile(m_dir.File("eeprom.dat"), oldCopy);
    m_env.device.faults[{CMD_READ_EEPROM, GetParam().nth}] = GetParam().result;
    Program();

    EXPECT_EQ(m_env.Messages(), std::vector<wxString>{"Message|Please connect device first!"});
    EXPECT_EQ(m_env.Commands(CMD_READ_EEPROM).size(), static_cast<std::size_t>(GetParam().nth));
    EXPECT_EQ(m_env.Only(UpdateEvent::CONNECTOR_MADE).size(), 1u) << "no update";
    EXPECT_EQ(m_env.log.back().kind, UpdateEvent::CONNECTOR_GONE);
    EXPECT_EQ(ReadBinaryFile(m_dir.File("eeprom.dat")), oldCopy);
}

INSTANTIATE_TEST_SUITE_P(Reads, ProgramFirmwareEepromFailureTest,
                         testing::Values(EepromFailure{"FirstFails", 1, 0},
                                         EepromFailure{"LastAnswersShort", 16, 2},
                                         EepromFailure{"MiddleFails", 7, 0}),
                         [](const testing::TestParamInfo<EepromFailure>& info) { return info.param.name; });

TEST_F(ProgramFirmwareTest, FailedUpdateStillReplacesTheEepromCopy) {
    WriteBinaryFile(m_dir.File("eeprom.dat"), std::vector<std::uint8_t>(256, 0x42));
    m_env.device.faults[{CMD_WRITE, 10}] = 0;
    Program();

    EXPECT_EQ(m_env.Messages(), std::vector<wxString>{"Error|Error UPDATING! (2)"});
    EXPECT_EQ(ReadBinaryFile(m_dir.File("eeprom.dat")), DeviceEeprom());
}

TEST_F(ProgramFirmwareTest, EepromCopyThatCannotBeCreatedDoesNotStopTheUpdate) {
    MakeDirs(m_dir.File("eeprom.dat"));  // a folder where the file should be
    Program();

    EXPECT_TRUE(m_env.Messages().empty());
    EXPECT_EQ(std::vector<std::uint8_t>(m_env.device.program.begin() + 0x0700, m_env.device.program.end()),
              TestFirmwareImage());
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
        entries.insert(entry.path().filename().string());
    EXPECT_EQ(entries, (std::set<std::string>{"eeprom.dat", "firmware.hex"}))
        << "no temporary file left behind";
}

TEST_F(ProgramFirmwareTest, UnopenableFirmwareFileIsReportedBeforeTheDeviceIsContacted) {
    const std::string missing = m_dir.File("missing.hex");
    Program(wxString::FromUTF8(missing));

    EXPECT_EQ(m_env.Messages(),
              std::vector<wxString>{"Error|Cannot open the firmware file:\n" + wxString::FromUTF8(missing)});
    EXPECT_TRUE(m_env.Only(UpdateEvent::CONNECTOR_MADE).empty());
    EXPECT_FALSE(FileExists(m_dir.File("eeprom.dat")));
}

// The data line at 0x0700 has a wrong checksum (0x70 instead of 0x71).
const char* const DAMAGED_FIRMWARE =
    ":020000040000FA\n"
    ":10070000101112131415161718191A1B1C1D1E1F70\n"
    ":00000001FF\n";

TEST_F(ProgramFirmwareTest, DamagedFileAsksFirstAndNoLeavesTheDeviceAlone) {
    WriteTextFile(FirmwarePath(), DAMAGED_FIRMWARE);
    Program();

    EXPECT_EQ(m_env.Messages(),
              std::vector<wxString>{"Warning|The firmware file is damaged at line 2!\nUpdate anyway?"});
    EXPECT_TRUE(m_env.Only(UpdateEvent::CONNECTOR_MADE).empty());
    EXPECT_FALSE(FileExists(m_dir.File("eeprom.dat")));
}

TEST_F(ProgramFirmwareTest, DamagedFileIsProgrammedAsReadWhenTheUserSaysYes) {
    WriteTextFile(FirmwarePath(), DAMAGED_FIRMWARE);
    m_env.answerYes = true;
    Program();

    ASSERT_EQ(m_env.Only(UpdateEvent::QUESTION).size(), 1u);
    EXPECT_EQ(m_env.log.front().kind, UpdateEvent::QUESTION) << "asked before the first connection";
    EXPECT_EQ(m_env.Messages().size(), 1u);
    EXPECT_EQ(ReadBinaryFile(m_dir.File("eeprom.dat")), DeviceEeprom());
    std::vector<std::uint8_t> expected(0x7900, 0xFF);
    for (int i = 0; i < 16; ++i) expected[i] = static_cast<std::uint8_t>(0x10 + i);
    EXPECT_EQ(std::vector<std::uint8_t>(m_env.device.program.begin() + 0x0700, m_env.device.program.end()),
              expected);
}

TEST_F(ProgramFirmwareTest, OversizedFileIsRefusedBeforeTheDeviceIsContacted) {
    WriteTextFile(FirmwarePath(), std::string(4 * 1024 * 1024 + 1, '0'));
    Program();

    EXPECT_EQ(m_env.Messages(),
              std::vector<wxString>{"Error|The firmware file is too large (more than 4 MB):\n" +
                                    wxString::FromUTF8(FirmwarePath())});
    EXPECT_TRUE(m_env.Only(UpdateEvent::CONNECTOR_MADE).empty());
}

}  // namespace
