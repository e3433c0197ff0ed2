// The firmware file check before an update: which lines count as damaged and
// where, which do not, the size limit while reading, and the texts shown.

#include "logic/firmware_file_check.h"
#include "logic/hex_reader.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sound records: data at 0x0700 and 0x0710, the end-of-file record.
const std::string DATA_0700 = ":10070000101112131415161718191A1B1C1D1E1F71";
// The bytes before the checksum add up to 02 + 07 + 10 + 00 + 01 + F2 = 0x10C; the low byte 0x0C
// needs 0xF4 to reach zero. The cases below that end in F5 are therefore off by exactly one.
const std::string DATA_0710 = ":0207100001F2F4";
const std::string END = ":00000001FF";

// One text and the complete result expected for it; a clean text has 0 in both line fields.
struct TextCase {
    const char* name;
    std::string text;
    FirmwareFileStatus status;
    int damagedLines;
    // Counted from 1, with blank lines included, so 0 can stand for no damaged line.
    int firstDamagedLine;
};

// Needs no set-up: the check works on text in memory, and the file tests further down cover the
// reading.
class CheckFirmwareTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(CheckFirmwareTextTest, CountsTheDamagedLinesTheReaderDecodes) {
    const TextCase& c = GetParam();
    // Turns each byte into one character without decoding, so control characters such as 0x1A
    // reach the check unchanged.
    const FirmwareFileCheck check = CheckFirmwareText(wxString::From8BitData(c.text.data(), c.text.size()));
    EXPECT_EQ(check.status, c.status);
    EXPECT_EQ(check.damagedLines, c.damagedLines);
    EXPECT_EQ(check.firstDamagedLine, c.firstDamagedLine);
}

// Short names that keep each row of the table below readable.
constexpr auto CLEAN = FirmwareFileStatus::Clean;
constexpr auto DAMAGED = FirmwareFileStatus::Damaged;

INSTANTIATE_TEST_SUITE_P(
    Texts, CheckFirmwareTextTest,
    testing::Values(
        TextCase{"Clean", DATA_0700 + "\n" + DATA_0710 + "\n" + END + "\n", CLEAN, 0, 0},
        TextCase{"LowerCaseDigits", ":0207ab00abcdd4\n" + END + "\n", CLEAN, 0, 0},
        TextCase{"EmptyFile", "", CLEAN, 0, 0},
        TextCase{"WithoutEndOfFileRecord", DATA_0700 + "\n" + DATA_0710, CLEAN, 0, 0},
        TextCase{"CtrlZAndEmptyLinesAfterTheEnd", DATA_0700 + "\r\n" + END + "\r\n\x1A\r\n\r\n", CLEAN, 0, 0},
        TextCase{"CtrlZOnTheEndOfFileLine", DATA_0700 + "\r\n" + END + "\x1A", CLEAN, 0, 0},
        TextCase{"BlanksAroundLinesAndBlankLines", "  " + DATA_0700 + " \t\n \t \n\t" + END + "  \n", CLEAN,
                 0, 0},
        TextCase{"DamagedLinesAfterTheEndDoNotCount", END + "\n" + ":0207100001F2F5\nnot hex\n", CLEAN, 0, 0},
        TextCase{"WrongChecksum", DATA_0700 + "\n" + ":0207100001F2F5\n" + END + "\n", DAMAGED, 1, 2},
        TextCase{"NonHexCharacter",
                 DATA_0700 + "\n" + DATA_0710 + "\n" + ":10072000101112131415161718191A1B1C1D1G1F61\n" + END,
                 DAMAGED, 1, 3},
        TextCase{"BlankInsideTheRecord", ":1007 0000101112131415161718191A1B1C1D1E1F71\n" + END, DAMAGED, 1,
                 1},
        TextCase{"LengthByteTooLarge", ":11070000101112131415161718191A1B1C1D1E1F70\n" + END, DAMAGED, 1, 1},
        TextCase{"LengthByteTooSmall", ":0407000011EE\n" + END, DAMAGED, 1, 1},
        TextCase{"OddNumberOfDigits", ":0207100001F2F4A\n" + END, DAMAGED, 1, 1},
        TextCase{"DamagedEndOfFileRecord", DATA_0700 + "\n" + ":00000001FE\n", DAMAGED, 1, 2},
        // Line 1 empty, 2 sound, 3 ends at a lone CR, 4 at CR LF, 5 damaged.
        TextCase{"LineNumbersAsAnEditorCounts", "\n" + DATA_0700 + "\r\n\r\r\n:0207100001F2F5\n" + END,
                 DAMAGED, 1, 5},
        TextCase{"SeveralDamagedLines",
                 DATA_0700 + "\n:0207100001F2F5\n" + DATA_0710 + "\nXX\n:0207100001F2\n" + END + "\nXX\n",
                 DAMAGED, 3, 2}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Checks that the path through a file gives the same verdict as the text check, and that the text
// comes back as well.
TEST(CheckFirmwareFile, ReadsAndChecksTheFile) {
    TempDir dir;
    const std::string content = DATA_0700 + "\n:0207100001F2F5\n" + END + "\n";
    WriteTextFile(dir.file("fw.hex"), content);

    wxString text;
    const FirmwareFileCheck check = CheckFirmwareFile(wxString::FromUTF8(dir.file("fw.hex")), text);
    EXPECT_EQ(check.status, FirmwareFileStatus::Damaged);
    EXPECT_EQ(check.firstDamagedLine, 2);
    // The text is filled in even for a damaged file, so a caller can still go on with it after
    // asking the user.
    EXPECT_EQ(text, wxString::FromUTF8(content));
}

// Tests both sides of the limit: one byte more is refused, the exact size is accepted.
TEST(CheckFirmwareFile, RefusesMoreThanTheLimitWhileReading) {
    TempDir dir;
    // Exactly the limit is still read: line breaks only, a clean file.
    WriteTextFile(dir.file("limit.hex"), std::string(FIRMWARE_FILE_SIZE_LIMIT, '\n'));
    WriteTextFile(dir.file("over.hex"), std::string(FIRMWARE_FILE_SIZE_LIMIT + 1, '\n'));

    // Filled beforehand so that a refused read that cleared or partly filled the text would show.
    wxString text = "earlier";
    EXPECT_EQ(CheckFirmwareFile(wxString::FromUTF8(dir.file("over.hex")), text).status,
              FirmwareFileStatus::TooLarge);
    EXPECT_EQ(text, "earlier") << "a refused file leaves the text alone";
    // A device file has no size: the limit stops the reading.
    EXPECT_EQ(CheckFirmwareFile("/dev/zero", text).status, FirmwareFileStatus::TooLarge);

    EXPECT_EQ(CheckFirmwareFile(wxString::FromUTF8(dir.file("limit.hex")), text).status,
              FirmwareFileStatus::Clean);
    // Each line break stays one character; a reader that converted or dropped any would give
    // another length.
    EXPECT_EQ(text.length(), FIRMWARE_FILE_SIZE_LIMIT);
}

// The two cases fail at different points: a missing file cannot be opened, while on Linux a folder
// may open for reading and fail only at the first read.
TEST(CheckFirmwareFile, MissingFileOrFolderIsUnreadable) {
    TempDir dir;
    MakeDirs(dir.file("folder.hex"));
    wxString text;
    EXPECT_EQ(CheckFirmwareFile(wxString::FromUTF8(dir.file("missing.hex")), text).status,
              FirmwareFileStatus::Unreadable);
    EXPECT_EQ(CheckFirmwareFile(wxString::FromUTF8(dir.file("folder.hex")), text).status,
              FirmwareFileStatus::Unreadable);
}

// A single damaged line is named without a count; with more, the text gives the count and the
// first line.
TEST(FirmwareFileTexts, NameTheLinesAndTheFile) {
    FirmwareFileCheck one;
    one.status = FirmwareFileStatus::Damaged;
    one.damagedLines = 1;
    one.firstDamagedLine = 7;
    EXPECT_EQ(DamagedFirmwareQuestion(one), "The firmware file is damaged at line 7!\nUpdate anyway?");

    // Copied from the first result, so it keeps the damaged status and only the two numbers
    // change.
    FirmwareFileCheck several = one;
    several.damagedLines = 12;
    several.firstDamagedLine = 3;
    EXPECT_EQ(DamagedFirmwareQuestion(several),
              "The firmware file is damaged: 12 lines, the first at line 3!\nUpdate anyway?");

    // The path is only put into the text, so no such file has to exist.
    EXPECT_EQ(FirmwareTooLargeMessage("/tmp/big.hex"),
              "The firmware file is too large (more than 4 MB):\n/tmp/big.hex");
}

}  // namespace
