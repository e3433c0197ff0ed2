// Program memory written as Intel HEX: hand-computed records, binutils'
// objcopy converting the file back into the same bytes, and the updater's
// own reader taking it whole.

#include "logic/hex_file.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the text from ProgramImageHexText in three ways, each starting from a ProgramImage that
// covers device addresses 0x0700-0x7FFF. A zero image with one marked byte gives records that can
// be worked out by hand, while the two round trips share PatternImage and compare the whole image
// that comes back. Lines splits at the line feed alone, so the carriage return stays and the
// expected records end in \r.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every byte different from its neighbours, erased rows in between.
ProgramImage PatternImage() {
    ProgramImage image;
    // Rows 4, 13, 22 and so on are erased. Elsewhere i * 37 repeats after 256 bytes, so i >> 8
    // shifts each page by one: byte 0 is 0, byte 256 is 1, and swapped pages would show.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = (i / 16) % 9 == 4 ? 0xFF : static_cast<std::uint8_t>((i * 37 + (i >> 8)) & 0xFF);
    return image;
}

TEST(HexWriter, RecordsAreTheHandComputedOnes) {
    ProgramImage image;
    image.fill(0x00);
    image[IMAGE_SIZE - 1] = 0xA5;
    const std::vector<std::string> lines = Lines(ProgramImageHexText(image));

    ASSERT_EQ(lines.size(), 1u + IMAGE_SIZE / 16 + 1u) << "address record, one record per row, end";
    EXPECT_EQ(lines.front(), ":020000040000FA\r");
    // The checksum is the two's complement of the byte sum: 0x10 + 0x07 = 0x17 gives 0xE9.
    EXPECT_EQ(lines[1], ":1007000000000000000000000000000000000000E9\r");
    // 0x10 + 0x7F + 0xF0 + 0xA5 = 0x224, whose low byte 0x24 gives 0xDC.
    EXPECT_EQ(lines[lines.size() - 2], ":107FF000000000000000000000000000000000A5DC\r");
    EXPECT_EQ(lines.back(), ":00000001FF\r");
}

TEST(HexWriter, ObjcopyTurnsTheFileBackIntoTheSameBytes) {
    TempDir dir;
    const ProgramImage image = PatternImage();
    const std::string text = ProgramImageHexText(image);
    WriteTextFile(dir.File("memory.hex"), text);

    const std::string command = "objcopy -I ihex -O binary '" + dir.File("memory.hex") + "' '" +
                                dir.File("memory.bin") + "' 2>'" + dir.File("objcopy.err") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadTextFile(dir.File("objcopy.err"));
    EXPECT_EQ(ReadTextFile(dir.File("objcopy.err")), "") << "objcopy checks every checksum";
    EXPECT_EQ(ReadBinaryFile(dir.File("memory.bin")), std::vector<std::uint8_t>(image.begin(), image.end()));
}

TEST(HexWriter, TheUpdaterReadsItsOwnFileWhole) {
    const ProgramImage image = PatternImage();
    std::string text = ProgramImageHexText(image);
    wxString firmwareText;
    for (unsigned char c : text) firmwareText += wxUniChar(static_cast<unsigned>(c));

    DecodedFirmware decoded;
    DecodeFirmwareText(firmwareText, decoded);
    std::vector<std::uint8_t> record(RECORD_BUFFER_SIZE);
    ProgramImage readBack;
    EXPECT_EQ(BuildProgramImage(decoded, record.data(), record.size(), readBack), IMAGE_SIZE);
    EXPECT_EQ(readBack, image);
}

}  // namespace
