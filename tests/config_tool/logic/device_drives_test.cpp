#include "logic/device_drives.h"

#include <gtest/gtest.h>

namespace {

TEST(JoinDriveNames, LettersSideBySideAndMountPointsWithCommas) {
    const DeviceDriveList letters{{"E", "E:\\config.cfg"}, {"G", "G:\\config.cfg"}};
    EXPECT_EQ(JoinDriveNames(letters, ""), "EG");
    const DeviceDriveList mounts{{"/media/a", "/media/a/config.cfg"},
                                 {"/media/b c", "/media/b c/config.cfg"},
                                 {"/mnt/z", "/mnt/z/config.cfg"}};
    EXPECT_EQ(JoinDriveNames(mounts, ", "), "/media/a, /media/b c, /mnt/z");
    EXPECT_EQ(JoinDriveNames({{"/media/a", "/media/a/config.cfg"}}, ", "), "/media/a");
    EXPECT_EQ(JoinDriveNames({}, ", "), "");
}

}  // namespace
