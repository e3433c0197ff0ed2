// Decoding single Intel HEX lines and reading firmware files as text.

#include "logic/hex_file.h"

#include "log_capture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Compares decoded lines with bytes worked out by hand, then reads small files from a temporary
// folder as text. Buffers and texts are filled with known values before the calls, so the tests
// can tell what was written, cleared or left alone. The limit here, 1048576 bytes, is far above
// the largest file used, 256 bytes, so it plays no part in these results.
constexpr std::size_t READ_LIMIT = 1 << 20;

struct DecodeCase {
    const char* name;
    const char* line;
    // Has to be no longer than the record buffer, because that many bytes are copied from its
    // front. A closing 0x5A in a row marks the first byte the decoder must not touch.
    std::vector<std::uint8_t> expected;  // the first bytes of the record buffer
};

class DecodeHexLineTest : public testing::TestWithParam<DecodeCase> {};

// For example, "ABA" has 3 digits, so 3 / 2 + 1 = 2 bytes are cleared: AB gives 0xAB, the lone A
// gives 0xA0, and the third byte stays 0x5A. In ":0:3:" the digits 03 remain, so the 0x00 after
// 0x03 comes from the clearing, not from a digit.
TEST_P(DecodeHexLineTest, DecodesLikeHandComputed) {
    const DecodeCase& c = GetParam();
    std::vector<std::uint8_t> record(RECORD_BUFFER_SIZE, 0x5A);
    DecodeHexLine(wxString::FromAscii(c.line), record.data(), record.size());
    const std::vector<std::uint8_t> head(record.begin(), record.begin() + c.expected.size());
    EXPECT_EQ(head, c.expected);
}

// The buffer starts as 0x5A: the decoder clears n / 2 + 1 bytes (n digits
// left after removing colons and line breaks) and leaves the rest alone.
// Non-digits count -1, a missing low digit 0; the byte wraps modulo 256.
INSTANTIATE_TEST_SUITE_P(
    Lines, DecodeHexLineTest,
    testing::Values(
        DecodeCase{"UpperCase", ":0300300002337A1E", {0x03, 0x00, 0x30, 0x00, 0x02, 0x33, 0x7A, 0x1E}},
        DecodeCase{"LowerCase", ":0300300002337a1e", {0x03, 0x00, 0x30, 0x00, 0x02, 0x33, 0x7A, 0x1E}},
        DecodeCase{"NoColon", "0300300002337A1E", {0x03, 0x00, 0x30, 0x00, 0x02, 0x33, 0x7A, 0x1E}},
        DecodeCase{"ColonInside", ":03003000:02337A1E", {0x03, 0x00, 0x30, 0x00, 0x02, 0x33, 0x7A, 0x1E}},
        DecodeCase{"ColonSplitsAPair", ":0:3:", {0x03, 0x00, 0x5A}},
        DecodeCase{"LineBreaksInside", "03\r\n00\r30", {0x03, 0x00, 0x30, 0x00, 0x5A}},
        DecodeCase{"OddCountLastDigitHigh", "ABA", {0xAB, 0xA0, 0x5A}},
        DecodeCase{"SingleDigit", "7", {0x70, 0x5A}},
        DecodeCase{"NonDigitHigh", "G0", {0xF0}},       // -1 * 16 + 0 = -16
        DecodeCase{"NonDigitLow", "0G", {0xFF}},        // 0 * 16 - 1 = -1
        DecodeCase{"TwoNonDigits", "GG", {0xEF}},       // -16 - 1 = -17
        DecodeCase{"LoneNonDigit", "Z", {0xF0, 0x5A}},  // -1 * 16 + 0
        DecodeCase{"EmptyLine", "", {0x00, 0x5A}},
        DecodeCase{"BlanksAroundTheRecord",
                   " \t:0300300002337A1E\t ",
                   {0x03, 0x00, 0x30, 0x00, 0x02, 0x33, 0x7A, 0x1E}},
        DecodeCase{"BlankInsideTheRecord", "03 00", {0x03, 0xF0, 0x00, 0x5A}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(DecodeHexLine, NeverWritesPastTheRecordBuffer) {
    const std::size_t guard = 32;
    std::vector<std::uint8_t> buffer(RECORD_BUFFER_SIZE + guard, 0xA5);
    // Enough digits to fill the buffer and the whole guard area, plus an odd one, so a decoder
    // that ignored the size would run over the guard.
    const wxString longLine = ":" + wxString('1', 2 * (RECORD_BUFFER_SIZE + guard) + 1);
    // The size passed leaves out the guard bytes, which still belong to the vector, so a write
    // into them can be seen as a changed value.
    DecodeHexLine(longLine, buffer.data(), RECORD_BUFFER_SIZE);
    // The part of the line that fits must still be decoded: each pair 11 gives 0x11, up to the
    // last byte of the buffer.
    for (std::size_t i = 0; i < RECORD_BUFFER_SIZE; ++i) ASSERT_EQ(buffer[i], 0x11) << "byte " << i;
    for (std::size_t i = RECORD_BUFFER_SIZE; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 0xA5) << "byte " << i;
}

// The file holds all 256 byte values, among them zero, line breaks and bytes from 0x80 up, which
// would not survive as single characters if the file were decoded as UTF-8.
TEST(ReadFirmwareFile, TakesEveryByteAsOneCharacter) {
    TempDir dir;
    std::vector<std::uint8_t> bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
    WriteBinaryFile(dir.File("all.hex"), bytes);

    wxString text;
    ASSERT_EQ(ReadFirmwareFile(dir.File("all.hex"), READ_LIMIT, text), FirmwareReadResult::Read);
    // Must hold before the loop, which indexes the text by the position in the file.
    ASSERT_EQ(text.length(), bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(text[i].GetValue(), bytes[i]) << "byte " << i;
}

TEST(ReadFirmwareFile, ReplacesThePreviousTextAndReadsEmptyFiles) {
    TempDir dir;
    WriteTextFile(dir.File("a.hex"), ":00000001FF\r\n");
    WriteTextFile(dir.File("empty.sys"), "");

    wxString text = "left over";
    ASSERT_EQ(ReadFirmwareFile(dir.File("a.hex"), READ_LIMIT, text), FirmwareReadResult::Read);
    EXPECT_EQ(text, ":00000001FF\r\n");
    // An empty file counts as read and empties the text from the file before; it is not a failure.
    ASSERT_EQ(ReadFirmwareFile(dir.File("empty.sys"), READ_LIMIT, text), FirmwareReadResult::Read);
    EXPECT_TRUE(text.empty());
}

TEST(ReadFirmwareFile, FailsQuietlyWhenTheFileCannotBeRead) {
    TempDir dir;
    MakeDirs(dir.File("folder.hex"));
    // In place before the reads, so a message logged by either of them would be caught.
    LogCapture log;
    wxString text = "kept";

    EXPECT_EQ(ReadFirmwareFile(dir.File("missing.hex"), READ_LIMIT, text), FirmwareReadResult::Unreadable);
    EXPECT_EQ(ReadFirmwareFile(dir.File("folder.hex"), READ_LIMIT, text), FirmwareReadResult::Unreadable);
    // Both failures leave the caller's text as it was, so the result has to be checked before the
    // text is used.
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(log.Messages().empty()) << "the caller tells the user; the reader logs nothing";
}

}  // namespace
