// The steps the window program and drevlin-cli share: reading program memory
// over a connection of its own, the verification compare, the image of an
// accepted file, and the reason given for a file that cannot be read or
// written.

#include "update_test_fakes.h"

#include "logic/boot_protocol.h"
#include "logic/file_access.h"
#include "logic/hex_file.h"
#include "logic/update_run.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the shared steps against a fake device and a fake environment that notes commands,
// windows and messages in one log. The reading tests go through the fixture's Read(), then compare
// the returned image with the fake memory and check the order of the log. The other tests call the
// compare, the image check and the failure-reason functions directly, on generated images or on
// files in a temporary folder. Image offsets start at 0, device addresses at 0x0700, so the checks
// convert between the two.
constexpr int CMD_IDENTIFY = 0x7A;
constexpr int CMD_READ = 0x01;
// Covers device addresses 0x0700 to 0x7FFF: 0x8000 - 0x0700 = 0x7900, or 30976 bytes.
constexpr std::size_t IMAGE_BYTES = 0x7900;

// ---- Reading program memory --------------------------------------------------

class ReadProgramTest : public testing::Test {
protected:
    ReadProgramTest() {
        // The high byte of the address is added because a * 13 alone repeats every 256 bytes. With
        // it, 0x0700 holds 0x07 and 0x0800 holds 0x08, so a block read from the wrong page does
        // not match.
        for (std::size_t a = 0; a < FakeDevice::MEMORY_SIZE; ++a)
            m_env.device.program[a] = static_cast<std::uint8_t>(a * 13 + (a >> 8));
    }
    DeviceReadResult Read() {
        // Kept in the fixture rather than in a local, so the connector is still alive while a test
        // checks the log. The check for closed pipes then sees what the step did, not what
        // destroying the connector might add.
        m_connector = m_env.MakeConnector();
        return ReadProgramFromDevice(*m_connector, m_env, *m_image);
    }

    // Declared before the connector, so it is destroyed after it: members go in reverse order, and
    // the connector is made by this environment.
    FakeEnvironment m_env;
    std::unique_ptr<MpusbLink> m_connector;
    std::unique_ptr<ProgramImage> m_image = std::make_unique<ProgramImage>();
};

// Covers the good path: contents, command sequence, window order and final gauge are checked from
// one single read.
TEST_F(ReadProgramTest, IdentifiesThenReadsTheWholeRangeWithTheReadPassShown) {
    EXPECT_EQ(Read(), DeviceReadResult::Read);

    // Offset 0 of the image must hold the byte at 0x0700, and the last offset, 0x78FF, the byte at
    // 0x7FFF.
    for (std::size_t i = 0; i < IMAGE_BYTES; ++i)
        ASSERT_EQ((*m_image)[i], m_env.device.program[0x0700 + i]) << "image offset " << i;
    const UpdateLog commands = m_env.Only(UpdateEvent::COMMAND);
    // One identification and 646 reads. In equal steps from 0x0700 to 0x7FF0 the reads advance by
    // 48 bytes: 645 * 48 = 30960 = 0x78F0, which leaves 16 bytes for the last one.
    ASSERT_EQ(commands.size(), 1u + 646u);
    EXPECT_EQ(commands[0].command, CMD_IDENTIFY);
    EXPECT_EQ(commands[0].expected, 14u);
    EXPECT_EQ(commands[1].command, CMD_READ);
    EXPECT_EQ(commands[1].address, 0x0700u);
    EXPECT_EQ(commands.back().address, 0x7FF0u);
    // The progress window comes after the identification and is gone at the end.
    EXPECT_LT(m_env.Find(UpdateEvent::COMMAND), m_env.Find(UpdateEvent::PROGRESS_SHOWN));
    EXPECT_EQ(m_env.log.back().kind, UpdateEvent::PROGRESS_GONE);
    const UpdateLog gauges = m_env.Only(UpdateEvent::GAUGE);
    ASSERT_FALSE(gauges.empty());
    EXPECT_EQ(gauges.back().gauge, UpdateGauge::Program);
    // The gauge has to end at its full range although the last read is shorter than the others.
    EXPECT_EQ(gauges.back().value, GAUGE_RANGE);
    EXPECT_TRUE(m_env.Messages().empty());
    EXPECT_TRUE(m_env.Only(UpdateEvent::PIPES_CLOSED).empty()) << "the caller closes the pipes";
}

TEST_F(ReadProgramTest, AShortAnswerIsReportedWhileTheProgressWindowIsShown) {
    // The fault is keyed by command and by its count among commands of that kind, starting at 1,
    // so the identification does not shift it: nine reads succeed and the tenth fails.
    m_env.device.faults[{CMD_READ, 10}] = 2;
    EXPECT_EQ(Read(), DeviceReadResult::TransferFailed);

    EXPECT_EQ(m_env.Messages(), std::vector<wxString>{"Error|Error reading the device's program memory!"});
    // The message has to come while the progress window still stands, so its place in the log must
    // be before the window's end.
    EXPECT_LT(m_env.Find(UpdateEvent::ERROR), m_env.Find(UpdateEvent::PROGRESS_GONE));
    EXPECT_EQ(m_env.Commands(CMD_READ).size(), 10u) << "nothing read after the failure";
}

TEST_F(ReadProgramTest, ADeviceThatDoesNotOpenIsNotReadAndNoWindowShows) {
    m_env.device.opens = false;
    EXPECT_EQ(Read(), DeviceReadResult::NotConnected);
    // Not even the identification may be sent when the device does not open.
    EXPECT_TRUE(m_env.Only(UpdateEvent::COMMAND).empty());
    EXPECT_TRUE(m_env.Only(UpdateEvent::PROGRESS_SHOWN).empty());
    EXPECT_TRUE(m_env.Messages().empty()) << "the connector tells the user, not the step";
}

// ---- The verification compare ------------------------------------------------

struct DifferenceCase {
    const char* name;
    std::vector<std::size_t> changed;  // image offsets flipped in the read-back
    std::size_t first;                 // expected result
    // Not looked at when the images are equal, since there is no differing byte to locate; that
    // case carries 0 as a filler.
    std::uint32_t address;             // its device address
};

class FirstDifferenceTest : public testing::TestWithParam<DifferenceCase> {};

TEST_P(FirstDifferenceTest, FindsTheFirstDifferingByte) {
    auto expected = std::make_unique<ProgramImage>();
    for (std::size_t i = 0; i < IMAGE_BYTES; ++i) (*expected)[i] = static_cast<std::uint8_t>(i * 7);
    auto readBack = std::make_unique<ProgramImage>(*expected);
    // Flipping one bit changes a byte whatever its value. An offset listed twice would be flipped
    // back, so each offset belongs in the list once.
    for (std::size_t offset : GetParam().changed) (*readBack)[offset] ^= 0x01;

    const std::size_t first = FirstDifference(*expected, *readBack);
    EXPECT_EQ(first, GetParam().first);
    // Equal images give IMAGE_BYTES, one past the last valid offset, which has no device address
    // to check.
    if (first < IMAGE_BYTES) {
        EXPECT_EQ(DeviceAddress(first), GetParam().address);
    }
}

// The two-difference case lists the higher offset first, so the result must follow the image order
// and not the list: 0x1C45 wins over 0x7000, and 0x1C45 + 0x0700 = 0x2345.
INSTANTIATE_TEST_SUITE_P(
    Images, FirstDifferenceTest,
    testing::Values(DifferenceCase{"Equal", {}, IMAGE_BYTES, 0}, DifferenceCase{"FirstByte", {0}, 0, 0x0700},
                    DifferenceCase{"LastByte", {IMAGE_BYTES - 1}, IMAGE_BYTES - 1, 0x7FFF},
                    DifferenceCase{"TwoDifferences", {0x7000, 0x1C45}, 0x1C45, 0x2345}),
    [](const testing::TestParamInfo<DifferenceCase>& info) { return std::string(info.param.name); });

// ---- The image of an accepted file -------------------------------------------

TEST(FirmwareImageTest, BuildsTheImageOfTheText) {
    TempDir dir;
    const wxString path = wxString::FromUTF8(dir.File("firmware.hex"));
    WriteTextFile(dir.File("firmware.hex"), TEST_FIRMWARE);
    FakeEnvironment env;
    auto data = std::make_unique<UpdateData>();
    // Acceptance comes first because it fills the data that the image check then works on; an
    // ASSERT stops the test if there is nothing to go on with.
    ASSERT_TRUE(AcceptFirmwareFile(path, env, *data));
    EXPECT_TRUE(ImageHoldsProgramData(path, env, *data));
    EXPECT_EQ(std::vector<std::uint8_t>(data->programImage.begin(), data->programImage.end()),
              TestFirmwareImage());
    // A good file passes both steps without any message and without a connector being made.
    EXPECT_TRUE(env.log.empty());
}

TEST(FirmwareImageTest, NothingForProgramMemoryIsRefusedWithoutContactingTheDevice) {
    TempDir dir;
    const wxString path = wxString::FromUTF8(dir.File("boot.hex"));
    // The first record puts four bytes at 0x0600 to 0x0603, below the first program address
    // 0x0700. Its checksum is right: 04 + 06 + 01 + 02 + 03 + 04 = 0x14, and 0x100 - 0x14 = 0xEC.
    WriteTextFile(dir.File("boot.hex"), ":0406000001020304EC\n:00000001FF\n");  // the bootloader's area only
    FakeEnvironment env;
    auto data = std::make_unique<UpdateData>();
    ASSERT_TRUE(AcceptFirmwareFile(path, env, *data));  // a sound file: the check has nothing to say
    EXPECT_EQ(data->programBytes, 0u);
    EXPECT_FALSE(ImageHoldsProgramData(path, env, *data));
    EXPECT_EQ(env.Messages(),
              std::vector<wxString>{
                  "Error|The firmware file holds no program data for addresses 0x0700-0x7FFF:\n" + path});
    EXPECT_TRUE(env.Only(UpdateEvent::CONNECTOR_MADE).empty());
}

// ---- Why a file could not be read or written ---------------------------------

struct ReasonCase {
    const char* name;
    bool write;          // FileWriteFailureReason, else FileReadFailureReason
    const char* path;    // in the test's folder, or absolute
    const char* reason;  // the system's words; "" for none
};

class FileFailureReasonTest : public testing::TestWithParam<ReasonCase> {
protected:
    // Runs anew for each case, so every path is tried against a fresh folder holding just an empty
    // subfolder and one small file.
    FileFailureReasonTest() {
        MakeDirs(m_dir.File("folder"));
        WriteTextFile(m_dir.File("file.hex"), ":00000001FF\n");
    }
    TempDir m_dir;
};

// The expected texts are the C library's English error messages, except "not a regular file",
// which is no such message. An empty reason means that no obstacle was found.
TEST_P(FileFailureReasonTest, GivesTheSystemsWordsForTheCause) {
    const ReasonCase& c = GetParam();
    // Absolute paths are taken as they are, which lets a case name a device file outside the
    // temporary folder.
    const std::string path = c.path[0] == '/' ? c.path : m_dir.File(c.path);
    const wxString reason = c.write ? FileWriteFailureReason(wxString::FromUTF8(path))
                                    : FileReadFailureReason(wxString::FromUTF8(path));
    EXPECT_EQ(reason, c.reason);
}

// Run as root in CI, where permissions stop nobody: no case needs them.
INSTANTIATE_TEST_SUITE_P(
    Paths, FileFailureReasonTest,
    testing::Values(ReasonCase{"ReadMissing", false, "missing.hex", "No such file or directory"},
                    ReasonCase{"ReadFolder", false, "folder", "Is a directory"},
                    ReasonCase{"ReadInAMissingFolder", false, "none/file.hex", "No such file or directory"},
                    ReasonCase{"ReadableFile", false, "file.hex", ""},
                    ReasonCase{"WriteOverAFolder", true, "folder", "Is a directory"},
                    ReasonCase{"WriteInAMissingFolder", true, "none/out.hex", "No such file or directory"},
                    ReasonCase{"WriteBelowAFile", true, "file.hex/out.hex", "Not a directory"},
                    ReasonCase{"WriteOverADevice", true, "/dev/full", "not a regular file"},
                    ReasonCase{"WritableFile", true, "file.hex", ""},
                    ReasonCase{"NewFileInAFolder", true, "folder/new.hex", ""}),
    [](const testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

}  // namespace
