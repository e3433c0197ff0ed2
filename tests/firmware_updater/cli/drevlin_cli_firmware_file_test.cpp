// drevlin-cli with firmware files that are cut off or no HEX files at all,
// against the simulated device: a cut-off file is refused unless --force
// answers the window program's question, a file that is no HEX file is
// refused even with --force, and nothing reaches the device when refused.

#include "cli_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The fixture's firmware file without its last line, the end-of-file record.
std::string CutOff(const std::string& clean) {
    const std::string::size_type last = clean.rfind(":00000001FF");
    return clean.substr(0, last);
}

// `text` with the checksum of its line `number` (counted from 1) broken.
std::string DamageLine(std::string text, int number) {
    std::string::size_type end = 0;
    for (int line = 0; line < number; ++line) end = text.find("\r\n", end) + 2;
    char& checksum = text[end - 3];
    checksum = checksum == '0' ? '1' : '0';
    return text;
}

// The cut-off file with the checksum of its third line (a data record) broken.
std::string CutOffWithADamagedLine(const std::string& clean) {
    return DamageLine(CutOff(clean), 3);
}

// ... and of its fifth as well.
std::string CutOffWithTwoDamagedLines(const std::string& clean) {
    return DamageLine(CutOffWithADamagedLine(clean), 5);
}

std::string BinaryImage(const std::string&) {
    std::string bytes;
    std::uint32_t seed = 99;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes += static_cast<char>(seed >> 16);
    }
    return bytes;
}

std::string TextWithoutRecords(const std::string&) {
    return "Firmware 2.4 for Zorbix and Quenta\n\nChanges: faster downloads.\n";
}

struct FileCase {
    const char* name;
    std::string (*make)(const std::string& clean);
    bool force;
    int status;                         // drevlin-cli's exit status
    std::vector<const char*> messages;  // on standard error, in this order
    bool updated;                       // the device holds the clean file's image afterwards
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

class CliFirmwareFileTest : public CliFixture, public testing::WithParamInterface<FileCase> {
protected:
    CliFirmwareFileTest() : CliFixture(5) {}
};

const char* const CUT_OFF =
    "The firmware file has no end-of-file record: it may be cut off!\nUpdate anyway?\n";
const char* const NOT_HEX = "The firmware file is not an Intel HEX file:\ngiven.hex";
const char* const REFUSED = "No: the file is refused. Give --force to use it anyway.";

TEST_P(CliFirmwareFileTest, RefusesOrUpdatesAsTheQuestionAndForceSay) {
    const FileCase& c = GetParam();
    const std::string clean = ReadTextFile(FIRMWARE_FIXTURE);
    ASSERT_TRUE(Contains(clean, ":00000001FF\r\n"));
    WriteTextFile(m_dir.File("given.hex"), c.make(clean));

    const CliRun run = Run(std::string(c.force ? "update --force" : "update") + " given.hex");
    const int status = run.status;
    const std::string& err = run.err;
    EXPECT_EQ(status, c.status) << err;
    std::string::size_type at = 0;
    for (const char* message : c.messages) {
        at = err.find(message, at);
        ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << message << "\nin:\n" << err;
    }
    EXPECT_EQ(LinesOver79(err), "") << "lines an 80-column console wraps";
    if (std::string(c.messages.front()) == NOT_HEX) {
        EXPECT_FALSE(Contains(err, "Update anyway?")) << err;
    }

    const Bytes state = ReadBinaryFile(m_dir.File("state.bin"));
    ASSERT_EQ(state.size(), PROGRAM_SIZE + EEPROM_SIZE);
    if (!c.updated) {
        EXPECT_EQ(state, m_initialState);
        EXPECT_FALSE(Contains(ReadTextFile(m_dir.File("sim.log")), "Write erase"));
        EXPECT_FALSE(FileExists(m_dir.File("eeprom.dat")));
        return;
    }
    // The last data line of the cut-off file (0x7FE0-0x7FFF) reached the
    // device as well: the device holds what objcopy makes of the clean file.
    const std::string command =
        "objcopy -I ihex -O binary --gap-fill 0xff '" FIRMWARE_FIXTURE "' '" + m_dir.File("clean.bin") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // (objcopy's image starts at the file's lowest address, 0x0700)
    const Bytes expected = ReadBinaryFile(m_dir.File("clean.bin"));
    ASSERT_EQ(expected.size(), PROGRAM_SIZE - FIRMWARE_BASE);
    EXPECT_TRUE(Bytes(state.begin() + FIRMWARE_BASE, state.begin() + PROGRAM_SIZE) == expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CliFirmwareFileTest,
    testing::Values(FileCase{"CutOff", CutOff, false, 3, {CUT_OFF, REFUSED}, false},
                    FileCase{"CutOffForced", CutOff, true, 0, {CUT_OFF, "Yes: --force was given."}, true},
                    FileCase{
                        "CutOffWithADamagedLine",
                        CutOffWithADamagedLine,
                        false,
                        3,
                        {"The firmware file is damaged at line 3 and has no end-of-file record: it may be\n"
                         "cut off!\nUpdate anyway?\n",
                         REFUSED},
                        false},
                    FileCase{"CutOffWithTwoDamagedLines",
                             CutOffWithTwoDamagedLines,
                             false,
                             3,
                             {"The firmware file is damaged: 2 lines, the first at line 3, and it has no\n"
                              "end-of-file record: it may be cut off!\nUpdate anyway?\n",
                              REFUSED},
                             false},
                    FileCase{"BinaryFile", BinaryImage, false, 3, {NOT_HEX}, false},
                    FileCase{"BinaryFileForced", BinaryImage, true, 3, {NOT_HEX}, false},
                    FileCase{"TextWithoutRecords", TextWithoutRecords, false, 3, {NOT_HEX}, false},
                    FileCase{"TextWithoutRecordsForced", TextWithoutRecords, true, 3, {NOT_HEX}, false}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

}  // namespace
