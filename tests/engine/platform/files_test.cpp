// Files as the platform gives them to the save and the sound loader: the lock, which file a
// name points at, and a file's bytes read whole.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/platform/files.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Gives each test its own new directory and removes it with all it holds afterwards, so fixed
// names such as "save" or "pipe" can't clash between tests or parallel runs.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "sf_files_XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer, and pattern
        // holds the real path only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// The lock lives as long as its FileLock object: a second Take on the same path reports Busy even
// within one process, and destroying the first holder is enough to free it.
TEST_F(FilesTest, ALockIsHeldUntilItsOwnerLetsGo) {
    std::unique_ptr<FileLock> first, second;
    std::string error;
    ASSERT_EQ(FileLock::Take(dir / "save-lock", first, error), FileLock::Result::Locked);
    EXPECT_EQ(FileLock::Take(dir / "save-lock", second, error), FileLock::Result::Busy);
    first.reset();
    EXPECT_EQ(FileLock::Take(dir / "save-lock", second, error), FileLock::Result::Locked);
    // A path whose parent directories don't exist must give Failed with a message, not Busy, so a
    // caller can tell an unusable place from a lock someone holds.
    EXPECT_EQ(FileLock::Take(dir / "no" / "such" / "lock", first, error), FileLock::Result::Failed);
    EXPECT_FALSE(error.empty());
}

TEST_F(FilesTest, AFileMovedOverANameChangesWhatTheNamePointsAt) {
    std::ofstream(dir / "save") << "one";
    std::ofstream(dir / "other") << "two";
    fs::create_symlink(dir / "save", dir / "link");
    const auto before = IdentifyFile(dir / "save");
    ASSERT_TRUE(before);
    EXPECT_EQ(IdentifyFile(dir / "link"), before) << "a link reaches the same file";
    std::ofstream(dir / "save", std::ios::app) << "written in place";
    EXPECT_EQ(IdentifyFile(dir / "save"), before) << "writing keeps the file";
    // Both files existed side by side until now, so they are certainly distinct, and the rename
    // puts the second one under the first one's name.
    fs::rename(dir / "other", dir / "save");
    EXPECT_NE(IdentifyFile(dir / "save"), before);
    EXPECT_FALSE(IdentifyFile(dir / "missing"));
}

TEST_F(FilesTest, OnlyARegularFileIsReadWholeAndNothingWaitsOnAPipe) {
    std::ofstream(dir / "sound", std::ios::binary) << std::string(200000, 'x');
    // Opening a pipe that has no writer normally blocks a reader, so a ReadWholeFile that waited
    // would hang this test instead of returning null.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    fs::create_directories(dir / "folder");
    std::string error;
    const auto bytes = ReadWholeFile(dir / "sound", error);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 200000u);
    // Emptying the file after the read shows that the result doesn't depend on the file's later
    // contents.
    fs::resize_file(dir / "sound", 0);
    EXPECT_EQ(bytes->size(), 200000u) << "the bytes read stay as they were";
    for (const char* name : {"pipe", "folder", "missing"}) {
        error.clear();
        EXPECT_EQ(ReadWholeFile(dir / name, error), nullptr) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

}  // namespace
}  // namespace Engine
