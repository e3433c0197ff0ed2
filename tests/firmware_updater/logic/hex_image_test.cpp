// Building the program image from firmware text: the placement rules, the
// trace lines and a full-size file checked against binutils' objcopy.

#include "logic/hex_file.h"

#include "log_capture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// 1 MiB, well above even the full-size file below, so the size limit does not decide a case.
constexpr std::size_t IMAGE_READ_LIMIT = 1 << 20;

// One Intel HEX line with a correct checksum.
std::string Record(unsigned type, unsigned offset, const std::vector<std::uint8_t>& data) {
    // The checksum covers the length, both offset bytes and the type as well as the data. Callers
    // keep to 255 data bytes and an offset of 0xFFFF: larger values would print more digits than
    // their fields have and shift the rest of the line.
    unsigned sum = static_cast<unsigned>(data.size()) + (offset >> 8) + (offset & 0xFF) + type;
    char head[16];
    std::snprintf(head, sizeof head, ":%02X%04X%02X", static_cast<unsigned>(data.size()), offset, type);
    std::string line = head;
    for (std::uint8_t b : data) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", b);
        line += digits;
        sum += b;
    }
    char checksum[3];
    // The two's complement of the sum, so that the whole record adds up to 0 modulo 256.
    // Data(0x0700, {1, 2, 3}) sums to 3 + 7 + 1 + 2 + 3 = 0x10 and gets F0. The outer mask matters
    // when the low byte of the sum is 0: 0x100 has three digits and would be cut to "10" instead
    // of giving "00".
    std::snprintf(checksum, sizeof checksum, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + checksum + "\n";
}

std::string Data(unsigned offset, const std::vector<std::uint8_t>& data) {
    return Record(0, offset, data);
}
// A type 4 record holds the upper 16 bits of the address for the data after it, high byte first:
// Elar(0x00, 0x01) puts the following data at 0x10000.
std::string Elar(std::uint8_t high, std::uint8_t low) {
    return Record(4, 0, {high, low});
}
const std::string EOF_RECORD = ":00000001FF\n";

// Consecutive values, so a record placed one byte off or cut at the wrong end does not compare
// equal.
std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t first) {
    std::vector<std::uint8_t> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(first + i);
    return out;
}

struct Placement {
    // An index into the image, not a device address: data for 0x7FF0 is expected at 0x78F0.
    std::size_t index;
    std::vector<std::uint8_t> bytes;
};

struct ImageCase {
    const char* name;
    std::string file;
    std::vector<Placement> placed;  // on top of an all-0xFF image
    // Bytes taken from records, with overwritten ones counted again: LaterRecordWins expects 3 + 1
    // = 4 although just three image bytes are set.
    std::size_t count;
};

// Applies the placements in order on an erased image, so a later one wins where two overlap. The
// index is not checked: a placement has to fit in the image.
ProgramImage ExpectedImage(const std::vector<Placement>& placed) {
    ProgramImage image;
    image.fill(0xFF);
    for (const Placement& p : placed)
        for (std::size_t j = 0; j < p.bytes.size(); ++j) image[p.index + j] = p.bytes[j];
    return image;
}

// Reads and decodes the file from disk as the updater does, then builds the image.
DecodedFirmware DecodeFile(const std::string& path) {
    std::string bytes;
    // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failed read
    // the decoding goes on with whatever is in bytes, and the test is already marked as failed.
    EXPECT_EQ(ReadFirmwareBytes(path, IMAGE_READ_LIMIT, bytes), FirmwareReadResult::Read);
    DecodedFirmware decoded;
    DecodeFirmwareBytes(bytes, decoded);
    return decoded;
}

std::size_t BuildFromFile(const std::string& content, ProgramImage& image) {
    TempDir dir;
    WriteTextFile(dir.File("firmware.hex"), content);
    const DecodedFirmware decoded = DecodeFile(dir.File("firmware.hex"));
    std::vector<std::uint8_t> record(RECORD_BUFFER_SIZE);
    image.fill(0x00);  // the build must set every byte itself
    return BuildProgramImage(decoded, record.data(), record.size(), image);
}

// Stops at the first wrong byte. ASSERT leaves just this helper, so the caller still goes on to
// its own checks, such as the byte count.
void ExpectSameImage(const ProgramImage& actual, const ProgramImage& expected) {
    for (std::size_t i = 0; i < IMAGE_SIZE; ++i)
        ASSERT_EQ(actual[i], expected[i]) << "image index 0x" << std::hex << i;
}

class BuildProgramImageTest : public testing::TestWithParam<ImageCase> {};

TEST_P(BuildProgramImageTest, PlacesWhatTheRulesSay) {
    const ImageCase& c = GetParam();
    ProgramImage image;
    const std::size_t count = BuildFromFile(c.file, image);
    ExpectSameImage(image, ExpectedImage(c.placed));
    EXPECT_EQ(count, c.count);
}

// The two ends of program memory are treated differently. A record that starts below 0x0700 is
// dropped whole, even where 0x06F0 + 32 = 0x0710 reaches 16 bytes into the range. One that runs
// past the end is cut: from 0x7FF8, 8 of 16 bytes are kept. The count follows the length byte, not
// the digits present: ":0407000011" carries one data byte but counts as 4, the other three being
// zeros.
INSTANTIATE_TEST_SUITE_P(
    Files, BuildProgramImageTest,
    testing::Values(
        ImageCase{"DataAt0700LandsAtIndex0", Data(0x0700, {1, 2, 3}) + EOF_RECORD, {{0, {1, 2, 3}}}, 3},
        ImageCase{"RecordReachingPast0700FromBelowIsDroppedWhole",
                  Data(0x06F0, Bytes(32, 0x11)) + EOF_RECORD,
                  {},
                  0},
        ImageCase{"RecordAt7FF0FillsTheLast16Bytes",
                  Data(0x7FF0, Bytes(16, 0x21)) + EOF_RECORD,
                  {{0x78F0, Bytes(16, 0x21)}},
                  16},
        ImageCase{"BytesFrom8000OnAreDropped",
                  Data(0x7FF8, Bytes(16, 0x41)) + EOF_RECORD,
                  {{0x78F8, Bytes(8, 0x41)}},
                  8},
        ImageCase{"RecordAbove8000IsDropped", Data(0x9000, {1, 2}) + EOF_RECORD, {}, 0},
        ImageCase{"ExtendedLinearAddressGatesData",
                  Elar(0x00, 0x30) + Data(0x0700, {0xA1}) + Elar(0x01, 0x00) + Data(0x0710, {0xB1}) +
                      Elar(0x00, 0x30) + Data(0x0720, {0xC1}) + Elar(0x00, 0x00) + Data(0x0730, {0xD1}) +
                      EOF_RECORD,
                  {{0x10, {0xB1}}, {0x30, {0xD1}}},
                  2},
        ImageCase{"ExtendedSegmentAddressChangesNothing",
                  Record(2, 0, {0x10, 0x00}) + Data(0x0800, {1, 2}) + EOF_RECORD,
                  {{0x100, {1, 2}}},
                  2},
        ImageCase{"StartAddressRecordsAreNotData",
                  Record(3, 0x0700, {1, 2, 3, 4}) + Record(5, 0x0704, {5, 6, 7, 8}) + EOF_RECORD,
                  {},
                  0},
        ImageCase{
            "TypeAbove5IsNotData", Record(7, 0x0700, {1}) + Record(0xFF, 0x0701, {2}) + EOF_RECORD, {}, 0},
        ImageCase{"RecordsAfterEndOfFileAreIgnored",
                  Data(0x0700, {1}) + EOF_RECORD + Data(0x0701, {2}) + EOF_RECORD,
                  {{0, {1}}},
                  1},
        ImageCase{"WrongChecksumIsUsed", ":0207000012340F\n" + EOF_RECORD, {{0, {0x12, 0x34}}}, 2},
        ImageCase{"SingleLineFile", Data(0x0700, {1}), {{0, {1}}}, 1}, ImageCase{"EmptyFile", "", {}, 0},
        ImageCase{"LastDataLineWithoutEndOfFileRecordIsKept",
                  Data(0x0700, {1}) + Data(0x0710, {2}),
                  {{0, {1}}, {0x10, {2}}},
                  2},
        ImageCase{"LastLineWithoutLineBreakIsKept",
                  ":0207000001F204\n:0107100077\r\n:0107110078",
                  {{0, {0x01, 0xF2}}, {0x10, {0x77}}, {0x11, {0x78}}},
                  4},
        ImageCase{"BlanksAroundALine", "  \t:0207000001F204 \t\n   \n" + EOF_RECORD, {{0, {0x01, 0xF2}}}, 2},
        ImageCase{
            "LaterRecordWins", Data(0x0700, {1, 2, 3}) + Data(0x0701, {9}) + EOF_RECORD, {{0, {1, 9, 3}}}, 4},
        ImageCase{"LowerCaseDigits", ":0207ab00abcdd4\n" + EOF_RECORD, {{0xAB, {0xAB, 0xCD}}}, 2},
        ImageCase{"SeparatorRunsAndCrLf",
                  "\r\n\r\n:0207000001F204\r\n\n\r:010710007771\r\n" + EOF_RECORD + "\r\n",
                  {{0, {0x01, 0xF2}}, {0x10, {0x77}}},
                  3},
        ImageCase{"LengthByteLongerThanTheLine", ":0407000011\n" + EOF_RECORD, {{0, {0x11, 0, 0, 0}}}, 4},
        // A line shorter than its length byte says takes the rest from the
        // record buffer: zeros up to byte 99, and past it what an earlier,
        // longer line left there (here data bytes 96-119 of a record at 0x0100).
        ImageCase{"ShortLineTakesWhatEarlierLinesLeftPastByte99",
                  Data(0x0100, Bytes(120, 0x80)) + ":7807000011\n" + EOF_RECORD,
                  {{0, {0x11}}, {1, std::vector<std::uint8_t>(95, 0)}, {96, Bytes(24, 0x80 + 96)}},
                  120},
        ImageCase{"StrayLatin1ByteSpoilsOnlyItsLine",
                  "\xE9t\xE9\n" + Data(0x0700, {7}) + EOF_RECORD,
                  {{0, {7}}},
                  1}),
    [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

TEST(BuildProgramImage, TracesEveryRecordThatIsNotData) {
    const std::string file = Record(2, 0, {0x10, 0x00}) + Data(0x0700, {1}) + Elar(0x00, 0x00) +
                             Record(3, 0x0123, {0, 0, 0, 0}) + Record(7, 0x1234, {1}) +
                             Record(0xFF, 0xABCD, {}) + Record(5, 0, {0, 0, 1, 0}) + EOF_RECORD +
                             Record(4, 0, {0, 0}) + EOF_RECORD;
    LogCapture log;
    ProgramImage image;
    BuildFromFile(file, image);

    std::vector<wxString> status;
    for (const LoggedMessage& m : log.Messages())
        if (m.level == wxLOG_Status) status.push_back(m.text);
    const std::vector<wxString> expected = {
        "#000000:     RECLEN:2 OFFSET: 0x0000 TYPE: 0x02 (ESAR)",
        "#000002:     RECLEN:2 OFFSET: 0x0000 TYPE: 0x04 (ELAR)",
        "#000003:     RECLEN:4 OFFSET: 0x0123 TYPE: 0x03 (SSAR)",
        "#000004:     RECLEN:1 OFFSET: 0x1234 TYPE: 0x07 (Unknown)",
        "#000005:     RECLEN:0 OFFSET: 0xABCD TYPE: 0xFF (Unknown)",
        "#000006:     RECLEN:4 OFFSET: 0x0000 TYPE: 0x05 (SLAR)",
        "#000007:     RECLEN:0 OFFSET: 0x0000 TYPE: 0x01 (EOF)",
    };
    EXPECT_EQ(status, expected);
}

TEST(BuildProgramImage, DoesNotDependOnStaleRecordBufferBytes) {
    // The caller's buffer holds an earlier answer; bytes past the cleared
    // part must not leak into a record that is decoded whole.
    const std::string file = Data(0x0700, {1, 2}) + EOF_RECORD;
    TempDir dir;
    WriteTextFile(dir.File("f.hex"), file);
    const DecodedFirmware decoded = DecodeFile(dir.File("f.hex"));
    std::vector<std::uint8_t> record(RECORD_BUFFER_SIZE, 0xEE);
    ProgramImage image;
    EXPECT_EQ(BuildProgramImage(decoded, record.data(), record.size(), image), 2u);
    ExpectSameImage(image, ExpectedImage({{0, {1, 2}}}));
}

// A full-size file, compared byte for byte with binutils' converter.
TEST(BuildProgramImage, FullSizeImageMatchesObjcopy) {
    // binutils come with scripts/setup.sh; in CI their absence is a failure.
    if (std::system("objcopy --version > /dev/null 2>&1") != 0) {
        if (std::getenv("CI")) FAIL() << "objcopy is not installed (package binutils)";
        GTEST_SKIP() << "objcopy is not installed (package binutils)";
    }

    std::uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::uint8_t>(seed >> 16);
    };
    auto randomBytes = [&](std::size_t n) {
        std::vector<std::uint8_t> out(n);
        for (auto& b : out) b = next();
        return out;
    };

    const unsigned gapBegin = 0x2000, gapEnd = 0x2040;  // left uncovered: gap-filled with 0xFF
    std::string file = Data(0x0000, randomBytes(16));   // bootloader area, also fixes objcopy's base at 0
    file += Elar(0x00, 0x01) + Data(0x0000, randomBytes(16)) + Elar(0x00, 0x00);  // linear 0x10000
    std::size_t inRange = 0;
    unsigned address = 0x0700;
    while (address < 0x7FF8) {
        if (address == gapBegin) address = gapEnd;
        unsigned length = 1 + next() % 40;
        if (address < gapBegin && address + length > gapBegin) length = gapBegin - address;
        if (address + length > 0x7FF8) length = 0x7FF8 - address;
        file += Data(address, randomBytes(length));
        inRange += length;
        address += length;
    }
    file += Data(0x7FF8, randomBytes(16));  // half of it past 0x7FFF
    inRange += 8;
    file += Data(0xF000, randomBytes(32));  // above program memory
    file += Record(5, 0, {0x00, 0x00, 0x07, 0x00});
    file += EOF_RECORD;

    TempDir dir;
    WriteTextFile(dir.File("full.hex"), file);
    const std::string command = "objcopy -I ihex -O binary --gap-fill 0xff '" + dir.File("full.hex") + "' '" +
                                dir.File("full.bin") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<std::uint8_t> binary = ReadBinaryFile(dir.File("full.bin"));
    ASSERT_GE(binary.size(), 0x8000u);
    ProgramImage expected;
    std::copy(binary.begin() + IMAGE_BASE, binary.begin() + IMAGE_BASE + IMAGE_SIZE, expected.begin());

    const DecodedFirmware decoded = DecodeFile(dir.File("full.hex"));
    std::vector<std::uint8_t> record(RECORD_BUFFER_SIZE);
    ProgramImage image;
    EXPECT_EQ(BuildProgramImage(decoded, record.data(), record.size(), image), inRange);
    EXPECT_EQ(inRange, IMAGE_SIZE - (gapEnd - gapBegin));
    ExpectSameImage(image, expected);
}

}  // namespace
