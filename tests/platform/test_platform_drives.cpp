// The diskette drive the submission file's folder chooser opens at.
#include "platform/Drives.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(PlatformDrives, TheDisketteRootIsTheRootOfDriveAWhereThereIsOne)
{
    const std::string root = dv::platform::disketteRoot();
    // Only a system whose paths have drive letters has a drive A:.
    if (!std::filesystem::path("A:\\").has_root_name()) {
        EXPECT_EQ(root, "");
        return;
    }
    if (root.empty())
        GTEST_SKIP() << "this machine has no drive A:";
    EXPECT_EQ(root, "A:\\");
}
