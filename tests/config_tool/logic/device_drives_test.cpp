/*
 * Checks that JoinDriveNames puts the separator only between names: with an empty one two letters
 * join to EG, a single drive gets none, and an empty list gives empty text.
 */
#include "logic/device_drives.h"

#include <gtest/gtest.h>

namespace {

TEST(JoinDriveNames, LettersSideBySideAndMountPointsWithCommas) {
    const DeviceDriveList letters{{"E", "E:\\", ""}, {"G", "G:\\", ""}};
    EXPECT_EQ(JoinDriveNames(letters, ""), "EG");
    const DeviceDriveList mounts{
        {"/media/a", "/media/a", "8:1"}, {"/media/b c", "/media/b c", "8:17"}, {"/mnt/z", "/mnt/z", "8:33"}};
    EXPECT_EQ(JoinDriveNames(mounts, ", "), "/media/a, /media/b c, /mnt/z");
    EXPECT_EQ(JoinDriveNames({{"/media/a", "/media/a", "8:1"}}, ", "), "/media/a");
    EXPECT_EQ(JoinDriveNames({}, ", "), "");
}

}  // namespace
