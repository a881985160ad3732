#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "bridge/base64.h"
#include "bridge/command.h"
#include "bridge/own_commands.h"

namespace zentrova::bridge {
namespace {

namespace fs = std::filesystem;

class ReadFileBase64Test : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(register_own_commands(registry_, {}).ok());
    folder_ = fs::temp_directory_path() / ("read-file-test-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string write(const std::string& name, const std::string& content) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  Result<Json> read(const std::string& path) {
    std::optional<Result<Json>> answer;
    registry_.find("read_file_base64")->handler(Json{{"path", path}}, {}, [&](Result<Json> r) {
      answer.emplace(std::move(r));
    });
    return answer.value_or(error("no answer"));
  }

  CommandRegistry registry_;
  fs::path folder_;
};

TEST_F(ReadFileBase64Test, EncodesWholeFilesWithPadding) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xff\xfe\x00\x3e", 4), "//4APg=="},
  };
  int n = 0;
  for (const auto& [content, expected] : cases) {
    Result<Json> answer = read(write("f" + std::to_string(n++), content));
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value(), Json(expected));
  }
  // Long enough to cross the reader's chunks; no line breaks ever.
  const std::string big(200'001, 'a');
  const std::string encoded = read(write("big", big)).value().get<std::string>();
  EXPECT_EQ(encoded.size(), 4 * ((big.size() + 2) / 3));
  EXPECT_EQ(encoded.find('\n'), std::string::npos);
  EXPECT_EQ(encoded, base64_encode(big));
}

TEST_F(ReadFileBase64Test, AnswersWithTheSystemsErrorText) {
  Result<Json> missing = read((folder_ / "absent.txt").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  Result<Json> folder = read(folder_.string());
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error(), "Is a directory (os error 21)");
}

TEST(OwnCommands, AreRegisteredUnderTheDesktopGrant) {
  CommandRegistry registry;
  ASSERT_TRUE(register_own_commands(registry, {}).ok());
  for (const char* name :
       {"app_ready", "haptic_feedback", "read_file_base64", "oauth_begin_loopback"}) {
    const Command* command = registry.find(name);
    ASSERT_NE(command, nullptr) << name;
    EXPECT_EQ(command->permission, "allow-desktop-commands");
  }
  std::optional<Result<Json>> answer;
  registry.find("haptic_feedback")->handler(Json::object(), {}, [&](Result<Json> r) {
    answer.emplace(std::move(r));
  });
  EXPECT_EQ(answer->value(), Json(nullptr));
}

}  // namespace
}  // namespace zentrova::bridge
