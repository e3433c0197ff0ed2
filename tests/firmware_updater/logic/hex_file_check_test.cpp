// The firmware file check before an update: which lines count as damaged and
// where, which do not, a missing end-of-file record, files that are no HEX
// text at all, the size limit while reading, and the texts shown.

#include "logic/hex_file.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sound records: data at 0x0700 and 0x0710, the end-of-file record.
const std::string DATA_0700 = ":10070000101112131415161718191A1B1C1D1E1F71";
const std::string DATA_0710 = ":0207100001F2F4";
const std::string END = ":00000001FF";

struct TextCase {
    const char* name;
    std::string text;
    FirmwareFileStatus status;
    int damagedLines;
    int firstDamagedLine;
    bool endOfFileRecord = true;
};

class CheckFirmwareTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(CheckFirmwareTextTest, CountsTheDamagedLinesTheReaderDecodes) {
    const TextCase& c = GetParam();
    DecodedFirmware decoded;
    const FirmwareFileCheck check =
        CheckFirmwareText(wxString::From8BitData(c.text.data(), c.text.size()), decoded);
    EXPECT_EQ(check.status, c.status);
    EXPECT_EQ(check.damagedLines, c.damagedLines);
    EXPECT_EQ(check.firstDamagedLine, c.firstDamagedLine);
    EXPECT_EQ(check.endOfFileRecord, c.endOfFileRecord);

    // The file's bytes as read give the same verdict.
    DecodedFirmware fromBytes;
    DecodeFirmwareBytes(c.text, fromBytes);
    EXPECT_EQ(fromBytes.lines.size(), decoded.lines.size());
    EXPECT_EQ(fromBytes.bytes, decoded.bytes);
}

constexpr auto CLEAN = FirmwareFileStatus::Clean;
constexpr auto DAMAGED = FirmwareFileStatus::Damaged;
constexpr auto NOT_HEX = FirmwareFileStatus::NotHex;

INSTANTIATE_TEST_SUITE_P(
    Texts, CheckFirmwareTextTest,
    testing::Values(
        TextCase{"Clean", DATA_0700 + "\n" + DATA_0710 + "\n" + END + "\n", CLEAN, 0, 0},
        TextCase{"LowerCaseDigits", ":0207ab00abcdd4\n" + END + "\n", CLEAN, 0, 0},
        // Cut off at a line end: nothing is damaged, but the end is missing.
        TextCase{"WithoutEndOfFileRecord", DATA_0700 + "\n" + DATA_0710, DAMAGED, 0, 0, false},
        TextCase{"DamagedLineAndNoEndOfFileRecord", DATA_0700 + "\n:0207100001F2F5\n" + DATA_0710 + "\n",
                 DAMAGED, 1, 2, false},
        // Cut off in the middle of a line.
        TextCase{"CutOffInsideALine", DATA_0700 + "\n" + DATA_0710 + "\n:1007200010111213", DAMAGED, 1, 3,
                 false},
        // No HEX text at all: refused, not asked about.
        TextCase{"EmptyFile", "", NOT_HEX, 0, 0, false},
        TextCase{"OnlyBlankLines", " \r\n\t\n\n", NOT_HEX, 0, 0, false},
        TextCase{"TextWithoutRecords", "Release notes\nVersion 2.1: faster start\n", NOT_HEX, 2, 1, false},
        TextCase{"BinaryImage", std::string("\x00\x12\xFF\x80\x7F\n\x01\x02\r\xFE\xEF\x1A", 12), NOT_HEX, 3,
                 1, false},
        // Sound records decide against damaged lines: as many damaged as sound
        // ones is a damaged file, one more is no HEX file.
        TextCase{"AsManyDamagedAsSoundLines", DATA_0700 + "\nXX\nYY\n" + END, DAMAGED, 2, 2},
        TextCase{"MoreDamagedThanSoundLines", DATA_0700 + "\nXX\nYY\nZZ\n" + END, NOT_HEX, 3, 2},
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

TEST(CheckFirmwareFile, ReadsAndChecksTheFile) {
    TempDir dir;
    const std::string content = DATA_0700 + "\n:0207100001F2F5\n" + END + "\n";
    WriteTextFile(dir.File("fw.hex"), content);

    DecodedFirmware decoded;
    const FirmwareFileCheck check = CheckFirmwareFile(wxString::FromUTF8(dir.File("fw.hex")), decoded);
    EXPECT_EQ(check.status, FirmwareFileStatus::Damaged);
    EXPECT_EQ(check.firstDamagedLine, 2);
    // Kept for the image: the three lines as decoded, the data line's 16
    // bytes after its four header bytes.
    ASSERT_EQ(decoded.lines.size(), 3u);
    EXPECT_TRUE(decoded.endOfFileRecord);
    EXPECT_EQ(decoded.lines[0].decodedBytes, 21);
    EXPECT_EQ(decoded.bytes[decoded.lines[0].firstByte + 4], 0x10);
    EXPECT_EQ(decoded.bytes[decoded.lines[0].firstByte + 19], 0x1F);
}

TEST(CheckFirmwareFile, RefusesMoreThanTheLimitWhileReading) {
    TempDir dir;
    // Exactly the limit is still read: line breaks only, a clean file.
    WriteTextFile(dir.File("limit.hex"), std::string(FIRMWARE_FILE_SIZE_LIMIT, '\n'));
    WriteTextFile(dir.File("over.hex"), std::string(FIRMWARE_FILE_SIZE_LIMIT + 1, '\n'));

    DecodedFirmware decoded;
    CheckFirmwareText(wxString::FromAscii((DATA_0700 + "\n" + END).c_str()), decoded);
    EXPECT_EQ(CheckFirmwareFile(wxString::FromUTF8(dir.File("over.hex")), decoded).status,
              FirmwareFileStatus::TooLarge);
    EXPECT_EQ(decoded.lines.size(), 2u) << "a refused file leaves what was decoded before alone";
    // A device file has no size: the limit stops the reading.
    EXPECT_EQ(CheckFirmwareFile("/dev/zero", decoded).status, FirmwareFileStatus::TooLarge);

    // Read whole, but it holds no record.
    EXPECT_EQ(CheckFirmwareFile(wxString::FromUTF8(dir.File("limit.hex")), decoded).status,
              FirmwareFileStatus::NotHex);
    std::string bytes;
    EXPECT_EQ(ReadFirmwareBytes(wxString::FromUTF8(dir.File("limit.hex")), FIRMWARE_FILE_SIZE_LIMIT, bytes),
              FirmwareReadResult::Read);
    EXPECT_EQ(bytes.size(), FIRMWARE_FILE_SIZE_LIMIT);
}

TEST(CheckFirmwareFile, MissingFileOrFolderIsUnreadable) {
    TempDir dir;
    MakeDirs(dir.File("folder.hex"));
    DecodedFirmware decoded;
    EXPECT_EQ(CheckFirmwareFile(wxString::FromUTF8(dir.File("missing.hex")), decoded).status,
              FirmwareFileStatus::Unreadable);
    EXPECT_EQ(CheckFirmwareFile(wxString::FromUTF8(dir.File("folder.hex")), decoded).status,
              FirmwareFileStatus::Unreadable);
}

TEST(FirmwareFileTexts, NameTheLinesAndTheFile) {
    FirmwareFileCheck one;
    one.status = FirmwareFileStatus::Damaged;
    one.damagedLines = 1;
    one.firstDamagedLine = 7;
    one.endOfFileRecord = true;
    EXPECT_EQ(DamagedFirmwareQuestion(one), "The firmware file is damaged at line 7!\nUpdate anyway?");

    FirmwareFileCheck several = one;
    several.damagedLines = 12;
    several.firstDamagedLine = 3;
    EXPECT_EQ(DamagedFirmwareQuestion(several),
              "The firmware file is damaged: 12 lines, the first at line 3!\nUpdate anyway?");

    FirmwareFileCheck cutOff;
    cutOff.status = FirmwareFileStatus::Damaged;
    EXPECT_EQ(DamagedFirmwareQuestion(cutOff),
              "The firmware file has no end-of-file record: it may be cut off!\nUpdate anyway?");
    one.endOfFileRecord = several.endOfFileRecord = false;
    EXPECT_EQ(DamagedFirmwareQuestion(one),
              "The firmware file is damaged at line 7 and has no end-of-file record: it may be cut off!\n"
              "Update anyway?");
    EXPECT_EQ(
        DamagedFirmwareQuestion(several),
        "The firmware file is damaged: 12 lines, the first at line 3, and it has no end-of-file record: "
        "it may be cut off!\nUpdate anyway?");

    EXPECT_EQ(FirmwareNotHexMessage("/tmp/photo.jpg"),
              "The firmware file is not an Intel HEX file:\n/tmp/photo.jpg");
    EXPECT_EQ(FirmwareTooLargeMessage("/tmp/big.hex"),
              "The firmware file is too large (more than 4 MB):\n/tmp/big.hex");
}

}  // namespace
