// The app's data folder is private to the user: created 0700, tightened when it is wider, and a
// folder of another user is left alone.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"

namespace zentrova::platform {
namespace {

namespace fs = std::filesystem;

// Each test works below its own root folder. SetUp clears it first, because an earlier run that
// broke off may have left one under the same process id.
class DataFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("data-folder-test-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Follows links, as stat does. The mask keeps the setuid, setgid and sticky bits besides the
  // nine access bits, so a setgid bit left on a 02775 folder would show. It uses EXPECT because
  // ASSERT cannot be used in a function that returns a value.
  static unsigned mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }

  fs::path root_;
};

// Neither "share" nor the folder in it exists yet, so the parent made on the way must come out as
// 0700 too.
TEST_F(DataFolderTest, MissingFolderAndParentsAreCreatedPrivate) {
  const fs::path folder = root_ / "share" / "com.miravel.zentrova";
  ASSERT_TRUE(make_private_folder(folder).ok());
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(root_ / "share"), 0700u);
}

TEST_F(DataFolderTest, WiderRightsOfTheUsersOwnFolderAreRemoved) {
  // Just outside the rule (one bit for others, one for the group) and far outside it; 0700 and a
  // narrower owner-only folder stay as they are.
  const std::pair<unsigned, unsigned> cases[] = {
      {0701, 0700},  {0710, 0700}, {0755, 0700}, {0777, 0700},
      {02775, 0700}, {0700, 0700}, {0500, 0500},
  };
  for (const auto& [before, after] : cases) {
    // The name holds the mode in decimal (0701 gives "f449"), which gives each case a folder of
    // its own.
    const fs::path folder = root_ / ("f" + std::to_string(before));
    fs::create_directory(folder);
    // Written before the chmod, since a 0500 folder takes no new files from an ordinary user.
    std::ofstream(folder / "zentrova.app.json") << "{}";
    // chmod sets the exact mode, whereas the mode at creation is narrowed by the umask.
    ASSERT_EQ(::chmod(folder.c_str(), before), 0);
    auto made = make_private_folder(folder);
    ASSERT_TRUE(made.ok()) << made.error();
    EXPECT_EQ(mode_of(folder), after) << std::oct << before;
    EXPECT_TRUE(fs::exists(folder / "zentrova.app.json")) << "the contents stay";
  }
}

// The call still reports success: a folder of another owner is no error, and its 0755 stays. Only
// root can give a folder away, so other users skip this test.
TEST_F(DataFolderTest, FolderOfAnotherUserIsLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
  const fs::path folder = root_ / "theirs";
  fs::create_directory(folder);
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  ASSERT_TRUE(make_private_folder(folder).ok());
  EXPECT_EQ(mode_of(folder), 0755u);
}

// The rights change on the folder behind the link: the target goes from 0775 to 0700.
TEST_F(DataFolderTest, ALinkIsFollowedToTheFolderItNames) {
  const fs::path target = root_ / "real";
  fs::create_directory(target);
  ASSERT_EQ(::chmod(target.c_str(), 0775), 0);
  fs::create_directory_symlink(target, root_ / "link");
  ASSERT_TRUE(make_private_folder(root_ / "link").ok());
  EXPECT_EQ(mode_of(target), 0700u);
}

// The message must hold both the path and the system's reason, so that a user can tell which file
// is in the way.
TEST_F(DataFolderTest, AFileInThePlaceOfTheFolderIsAnErrorThatNamesIt) {
  const fs::path file = root_ / "not-a-folder";
  std::ofstream(file) << "x";
  auto made = make_private_folder(file);
  ASSERT_FALSE(made.ok());
  EXPECT_NE(made.error().find(file.string()), std::string::npos) << made.error();
  EXPECT_NE(made.error().find("Not a directory"), std::string::npos) << made.error();
}

}  // namespace
}  // namespace zentrova::platform
