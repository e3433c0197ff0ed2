#include "base/file_path.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

// A name with letters beyond ASCII reaches the system as the same file, and
// comes back as the same text.
TEST(FilePath, NamesTheSameFileBothWays) {
    TempDir dir;
    const wxString text = wxString::FromUTF8(dir.File("Ärger ščř.ini").c_str());
    WriteTextFile(dir.File("Ärger ščř.ini"), "x");
    const std::filesystem::path path = FileSystemPath(text);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(path.string(), dir.File("Ärger ščř.ini"));
    EXPECT_EQ(PathText(path), text);
    EXPECT_TRUE(FileSystemPath(wxString()).empty());
}
