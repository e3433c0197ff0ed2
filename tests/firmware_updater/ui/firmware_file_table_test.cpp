// Firmware files of every kind through "Program..." against the simulated
// device: what the user is asked or told, and whether the device (or its
// library, or eeprom.dat) is touched at all.

#include "sim_update_fixture.h"

#include <wx/msgdlg.h>

#include <functional>

namespace {

std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (std::string::size_type end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// Changes line `number` (from 1) of the file; the lines of MakeFirmwareHex
// from 2 on are 16-byte data records (":10" + offset + "00" + 32 digits + checksum).
std::function<std::string(const std::string&)> ChangeLine(int number,
                                                          std::function<void(std::string&)> change) {
    return [number, change](const std::string& clean) {
        std::vector<std::string> lines = SplitCrLf(clean);
        change(lines.at(static_cast<std::size_t>(number - 1)));
        return JoinCrLf(lines);
    };
}

// The file cut off at a line end: its end-of-file record is missing.
std::string CutOff(const std::string& clean) {
    std::vector<std::string> lines = SplitCrLf(clean);
    lines.pop_back();
    return JoinCrLf(lines);
}

// Bytes no one would take for text: a firmware image in binary form.
std::string BinaryImage(const std::string&) {
    std::string bytes;
    std::uint32_t seed = 77;
    for (int i = 0; i < 8192; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes += static_cast<char>(seed >> 16);
    }
    return bytes;
}

std::string TextWithoutRecords(const std::string&) {
    return "Firmware 2.4 for Zorbix and Quenta\r\n\r\nChanges: faster downloads, new country presets.\r\n";
}

void BreakChecksum(std::string& line) {
    char& last = line.back();
    last = last == '0' ? '1' : '0';
}
void PutNonHexDigit(std::string& line) {
    line[15] = 'G';
}
void ShortenLengthByte(std::string& line) {
    line.replace(1, 2, "0F");
}

enum class Device { Untouched, Updated };

struct FileRow {
    const char* name;
    std::function<std::string(const std::string&)> make;  // from the clean file's text
    int answer;                                           // to a question, if one comes
    std::vector<const char*> boxes;                       // "caption|text"; %s is the file's path
    Device device;
};

void PrintTo(const FileRow& row, std::ostream* out) {
    *out << row.name;
}

class FirmwareFileTableTest : public SimUpdateTest, public testing::WithParamInterface<FileRow> {};

TEST_P(FirmwareFileTableTest, AsksOrTellsAndTouchesTheDeviceOnlyWhenItMay) {
    const FileRow& row = GetParam();
    const std::string path = m_dir.File("under-test.hex");
    WriteTextFile(path, row.make(MakeFirmwareHex(false)));
    ChooseFirmware(path);
    // The question is answered as the row says; any other box is closed with OK.
    for (const char* box : row.boxes)
        m_recorder.QueueAnswer(std::string(box).rfind("Warning|", 0) == 0 ? row.answer : wxID_OK);

    PressProgram();

    std::vector<wxString> expected;
    for (const char* box : row.boxes) {
        wxString text = wxString::FromUTF8(box);
        text.Replace("%s", wxString::FromUTF8(path));
        expected.push_back(text);
    }
    ASSERT_EQ(Messages(), expected);
    for (const auto& box : m_recorder.MessageBoxes()) {
        if (box.caption != "Warning") continue;
        EXPECT_EQ(box.style & (wxYES_NO | wxNO_DEFAULT), wxYES_NO | wxNO_DEFAULT)
            << "Yes and No, No the default";
    }

    if (row.device == Device::Untouched) {
        EXPECT_FALSE(FileExists(LogPath())) << "the device's library was called";
        EXPECT_FALSE(FileExists(EepromPath())) << "an EEPROM backup was made";
        EXPECT_EQ(DeviceProgram(), InitialProgram());
    } else {
        EXPECT_EQ(ReadBinaryFile(EepromPath()), InitialEeprom());
        EXPECT_TRUE(DeviceProgramRange() == m_expectedImage) << "the device does not hold the file's image";
    }
}

const char* const DAMAGED_AT_10 = "Warning|The firmware file is damaged at line 10!\nUpdate anyway?";
const char* const CUT_OFF =
    "Warning|The firmware file has no end-of-file record: it may be cut off!\nUpdate anyway?";
const char* const NOT_HEX = "Error|The firmware file is not an Intel HEX file:\n%s";

INSTANTIATE_TEST_SUITE_P(
    Files, FirmwareFileTableTest,
    testing::Values(
        FileRow{"Clean", [](const std::string& clean) { return clean; }, wxID_NO, {}, Device::Updated},
        // Cut off at a line end: asked about, as a damaged file is.
        FileRow{"WithoutEndOfFileRecord", CutOff, wxID_NO, {CUT_OFF}, Device::Untouched},
        // Its last line is the data record at 0x7FF0: with Yes it reaches the device.
        FileRow{"WithoutEndOfFileRecordUpdatedAnyway", CutOff, wxID_YES, {CUT_OFF}, Device::Updated},
        FileRow{
            "WithoutEndOfFileRecordAndADamagedLine",
            [](const std::string& clean) { return ChangeLine(10, BreakChecksum)(CutOff(clean)); },
            wxID_NO,
            {"Warning|The firmware file is damaged at line 10 and has no end-of-file record: it may be cut "
             "off!\nUpdate anyway?"},
            Device::Untouched},
        // No HEX file at all: refused without a question (Yes is never asked for).
        FileRow{"BinaryFile", BinaryImage, wxID_YES, {NOT_HEX}, Device::Untouched},
        FileRow{"TextWithoutRecords", TextWithoutRecords, wxID_YES, {NOT_HEX}, Device::Untouched},
        FileRow{"OneBadChecksum", ChangeLine(10, BreakChecksum), wxID_NO, {DAMAGED_AT_10}, Device::Untouched},
        FileRow{
            "NonHexCharacter", ChangeLine(10, PutNonHexDigit), wxID_NO, {DAMAGED_AT_10}, Device::Untouched},
        FileRow{"WrongLengthByte",
                ChangeLine(10, ShortenLengthByte),
                wxID_NO,
                {DAMAGED_AT_10},
                Device::Untouched},
        FileRow{"SeveralDamagedLinesNameTheFirst",
                [](const std::string& clean) {
                    return ChangeLine(40, BreakChecksum)(ChangeLine(25, PutNonHexDigit)(clean));
                },
                wxID_NO,
                {"Warning|The firmware file is damaged: 2 lines, the first at line 25!\nUpdate anyway?"},
                Device::Untouched},
        // Closing the question any other way than by Yes is No.
        FileRow{
            "QuestionClosed", ChangeLine(10, BreakChecksum), wxID_CANCEL, {DAMAGED_AT_10}, Device::Untouched},
        // The data of the line is right, only its checksum is not.
        FileRow{"BadChecksumUpdatedAnyway",
                ChangeLine(10, BreakChecksum),
                wxID_YES,
                {DAMAGED_AT_10},
                Device::Updated},
        FileRow{"Oversized",
                [](const std::string& clean) { return clean + std::string(4 * 1024 * 1024, '\n'); },
                wxID_NO,
                {"Error|The firmware file is too large (more than 4 MB):\n%s"},
                Device::Untouched}),
    [](const testing::TestParamInfo<FileRow>& info) { return std::string(info.param.name); });

}  // namespace
