// Writing config.cfg to a device: the 80 bytes exactly, or a reported failure.

#include "platform/device_config_file.h"

#include "log_capture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

DeviceConfigRecord SampleRecord() {
    DeviceConfigRecord record{};
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(0xA0 + i);
    return record;
}

TEST(WriteDeviceConfigFile, WritesExactlyTheEightyBytes) {
    TempDir dir;
    WriteTextFile(dir.file("config.cfg"), std::string(200, 'x'));  // an older, longer file is emptied first
    LogCapture log;
    const DeviceConfigRecord record = SampleRecord();
    ASSERT_TRUE(WriteDeviceConfigFile(wxString::FromUTF8(dir.file("config.cfg")), record));
    EXPECT_EQ(ReadBinaryFile(dir.file("config.cfg")),
              std::vector<std::uint8_t>(record.begin(), record.end()));
    EXPECT_TRUE(log.errors().empty());
}

TEST(WriteDeviceConfigFile, ARemovedDeviceIsReported) {
    TempDir dir;
    const std::string path = dir.file("media/ZORBIX/config.cfg");  // the mount point is gone
    LogCapture log;
    EXPECT_FALSE(WriteDeviceConfigFile(wxString::FromUTF8(path), SampleRecord()));
    EXPECT_EQ(log.errors(),
              std::vector<wxString>{"can't open file '" + path + "' (error 2: No such file or directory)"});
}

TEST(WriteDeviceConfigFile, AFullMediumIsReported) {
    TempDir dir;
    fs::create_symlink("/dev/full", dir.file("config.cfg"));
    LogCapture log;
    EXPECT_FALSE(WriteDeviceConfigFile(wxString::FromUTF8(dir.file("config.cfg")), SampleRecord()));
    EXPECT_TRUE(log.HasError("failed to flush the file '" + dir.file("config.cfg") +
                             "' (error 28: No space left on device)"))
        << (log.errors().empty() ? wxString("no error") : log.errors().front());
}

TEST(WriteDeviceConfigFile, AFolderWhereTheFileShouldBeIsReported) {
    TempDir dir;
    MakeDirs(dir.file("config.cfg"));
    LogCapture log;
    EXPECT_FALSE(WriteDeviceConfigFile(wxString::FromUTF8(dir.file("config.cfg")), SampleRecord()));
    EXPECT_TRUE(log.HasError("can't open file '" + dir.file("config.cfg") + "' (error 21: Is a directory)"));
}

}  // namespace
