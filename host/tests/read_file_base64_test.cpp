/*
 * Exercises the read_file_base64 command through the command registry, with real files in a
 * temporary folder. The fixture registers the commands with a list of picked files that it shares
 * with them, so a file picked by a test is at once readable through the command. A test writes and
 * picks a file, then calls the handler and turns the GLib main loop until the answer arrives. The
 * cases cover encoding, reading in parts, the refusals and their order, and the list surviving a
 * restart. The last test checks registration and permission without the fixture.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "bridge/command.h"
#include "bridge/own_commands.h"
#include "bridge/picked_files.h"
#include "common/base64.h"

namespace zentrova::bridge {
namespace {

namespace fs = std::filesystem;

// Gives each test its own registry, folder and list of picked files. SetUp creates the folder
// first, because the list is kept in a file inside it, and the list before the commands, which
// receive it on registration.
class ReadFileBase64Test : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("read-file-test-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    picked_ = std::make_shared<PickedFiles>(folder_ / "picked.json");
    ASSERT_TRUE(register_own_commands(registry_, {.picked_files = picked_}).ok());
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Writes a file and picks it, as the user would in the open dialog.
  std::string write(const std::string& name, const std::string& content) {
    const fs::path path = folder_ / name;
    // The stream is a temporary, closed at the end of this statement, so the content is on file
    // before anything reads it.
    std::ofstream(path, std::ios::binary) << content;
    picked_->remember({path.string()});
    return path.string();
  }

  // The answer arrives later on the main loop: the read runs on a thread of its own.
  Result<Json> read(const std::string& path, Json range = Json::object()) {
    std::optional<Result<Json>> answer;
    // `range` is a copy, so adding the path leaves the caller's case as it was.
    range["path"] = path;
    registry_.find("read_file_base64")->handler(range, {}, [&](Result<Json> r) {
      answer.emplace(std::move(r));
    });
    // The iteration below does not block, so the deadline is checked on each turn. An answer that
    // never comes ends as the error "no answer" instead of a hanging test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!answer && std::chrono::steady_clock::now() < deadline)
      g_main_context_iteration(nullptr, FALSE);
    return answer.value_or(error("no answer"));
  }

  CommandRegistry registry_;
  fs::path folder_;
  std::shared_ptr<PickedFiles> picked_;
};

TEST_F(ReadFileBase64Test, EncodesWholeFilesWithPadding) {
  // The last content needs its length given, as a plain literal would end at the zero byte. FF FE
  // 00 becomes "//4A", and the single byte 3E left over becomes "Pg==".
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
  // 200,001 bytes are 66,667 groups of three, so 266,668 characters without padding.
  EXPECT_EQ(encoded.size(), 4 * ((big.size() + 2) / 3));
  EXPECT_EQ(encoded.find('\n'), std::string::npos);
  EXPECT_EQ(encoded, base64_encode(big));
}

// A part of the file: from "offset", at most "length" bytes; parts of a length divisible by 3 join
// into the text of the whole file, which is how the page reads a large file.
TEST_F(ReadFileBase64Test, ReadsPartsThatJoinIntoTheWhole) {
  const std::string path = write("parts", "abcdefgh");
  struct Case {
    Json range;
    std::string bytes;
  };
  // With 8 bytes in the file, a range that runs past the end is cut short, and one that starts at
  // or behind the end gives empty text. Neither is an error, so a page can read on until it gets a
  // short part.
  const Case cases[] = {
      {{{"offset", 0}, {"length", 3}}, "abc"},
      {{{"offset", 3}, {"length", 3}}, "def"},
      {{{"offset", 6}, {"length", 3}}, "gh"},  // the end: fewer bytes
      {{{"offset", 7}, {"length", 1}}, "h"},   // the last byte
      {{{"offset", 8}, {"length", 3}}, ""},    // just past the end
      {{{"offset", 9000}, {"length", 3}}, ""},
      {{{"offset", 5}}, "fgh"},                                  // to the end
      {{{"length", 2}}, "ab"},                                   // from the start
      {{{"offset", nullptr}, {"length", nullptr}}, "abcdefgh"},  // null: the whole file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range.dump());
    Result<Json> answer = read(path, c.range);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value(), Json(base64_encode(c.bytes)));
  }

  std::string big(100'000, '\0');
  // 7 and 256 have no common factor, so i * 7 % 256 runs through all byte values, zero included.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 256);
  const std::string big_path = write("big-parts", big);
  std::string joined;
  // 12,288 bytes encode to 16,384 characters without padding, so the parts can simply be joined.
  // Eight full parts cover 98,304 bytes; the ninth holds 1,696 bytes in 2,264 characters and ends
  // the loop. For a size that divides evenly, an empty part would end it.
  for (size_t offset = 0;; offset += 3 * 4096) {
    const std::string part =
        read(big_path, {{"offset", offset}, {"length", 3 * 4096}}).value().get<std::string>();
    joined += part;
    if (part.size() < 4 * 4096) break;
  }
  EXPECT_EQ(joined, base64_encode(big));
}

TEST_F(ReadFileBase64Test, RefusesPartsOutsideTheRulesWithTheirReason) {
  const std::string path = write("rules", "abc");
  const std::string over_limit = write("over-limit-parts.bin", "");
  fs::resize_file(over_limit, kMaxReadFileBytes + 1);
  struct Case {
    std::string path;
    Json range;
    std::string refusal;
  };
  // The last path does not exist, yet the refusal speaks of the file dialog: the picked list is
  // consulted first, so a page cannot learn which files exist.
  const Case cases[] = {
      {path, {{"offset", -1}}, "offset must be a whole number of bytes, 0 or more"},
      {path, {{"offset", 1.5}}, "offset must be a whole number of bytes"},
      {path, {{"length", 0}}, "length must be a whole number of bytes from 1 to"},
      {path, {{"length", -3}}, "length must be a whole number of bytes from 1 to"},
      {path, {{"length", kMaxReadFileBytes + 1}}, "from 1 to 52428800"},
      // The whole file's limit holds for its parts too.
      {over_limit, {{"offset", 0}, {"length", 3}}, "larger than 50 MiB"},
      {(folder_ / "not-picked").string(), {{"offset", 0}}, "was not chosen in the file dialog"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range.dump());
    Result<Json> answer = read(c.path, c.range);
    ASSERT_FALSE(answer.ok());
    EXPECT_NE(answer.error().find(c.refusal), std::string::npos) << answer.error();
  }
  // `length` is an upper bound, so the largest allowed value is fine for a file of 3 bytes.
  Result<Json> at_limit = read(path, {{"length", kMaxReadFileBytes}});
  ASSERT_TRUE(at_limit.ok()) << at_limit.error();
  EXPECT_EQ(at_limit.value(), Json("YWJj"));
}

TEST_F(ReadFileBase64Test, AnswersWithTheSystemsErrorText) {
  // Picked and then deleted, so the path passes the check of the list and fails on the file
  // itself.
  const std::string gone = write("gone.txt", "x");
  fs::remove(gone);
  Result<Json> missing = read(gone);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

// What a hostile page could ask for: each is refused with a text that says why, at once (no read
// of a pipe without a writer, no endless device), and the reader keeps answering afterwards.
TEST_F(ReadFileBase64Test, ReadsOnlyPickedRegularFilesUpToTheLimit) {
  const std::string fifo = (folder_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // These are picked on purpose: the check for a regular file has to stop them, not the list.
  picked_->remember({fifo, "/dev/zero", "/dev/urandom", folder_.string()});
  const std::string sub = (folder_ / "sub").string();
  // The folder has to exist for paths that go through "sub/.." to resolve.
  fs::create_directories(sub);
  const std::string secret = (folder_ / "not-picked.txt").string();
  std::ofstream(secret) << "secret";
  // Sparse files: just inside and just outside the limit cost no disk space.
  const std::string at_limit = write("at-limit.bin", "");
  fs::resize_file(at_limit, kMaxReadFileBytes);
  const std::string over_limit = write("over-limit.bin", "");
  fs::resize_file(over_limit, kMaxReadFileBytes + 1);

  struct Case {
    std::string path;
    std::string refusal;  // empty: read
  };
  // The two paths through "sub/.." show that a path is resolved before it is compared with the
  // list: one leads to a file not picked and is refused, the other to a picked file and is read.
  // The path with the zero byte would look like the picked at-limit.bin to a C function, so the
  // whole string has to be examined.
  const Case cases[] = {
      {"/etc/passwd", "was not chosen in the file dialog"},
      {"/proc/self/environ", "was not chosen in the file dialog"},
      {secret, "was not chosen in the file dialog"},
      {sub + "/../not-picked.txt", "was not chosen in the file dialog"},
      {fifo, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {"/dev/urandom", "not a regular file"},
      {folder_.string(), "not a regular file"},
      {at_limit + std::string("\0.txt", 5), "NUL character"},
      {"", "empty"},
      {over_limit, "larger than 50 MiB, the limit for reading a file"},
      {sub + "/../at-limit.bin", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto started = std::chrono::steady_clock::now();
    Result<Json> answer = read(c.path);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    // The time goes to the log and is not checked.
    std::printf("%-60s %6lld ms  %s\n", c.path.substr(0, 60).c_str(),
                static_cast<long long>(took.count()),
                answer.ok() ? "read" : answer.error().c_str());
    if (c.refusal.empty()) {
      ASSERT_TRUE(answer.ok()) << answer.error();
      // 52,428,800 bytes make 17,476,267 groups, the last one padded, so 69,905,068 characters.
      EXPECT_EQ(answer.value().get<std::string>().size(), 4 * ((kMaxReadFileBytes + 2) / 3));
    } else {
      ASSERT_FALSE(answer.ok());
      EXPECT_NE(answer.error().find(c.refusal), std::string::npos) << answer.error();
    }
  }
}

TEST_F(ReadFileBase64Test, PickedFilesAreRememberedAcrossRestarts) {
  const std::string path = write("kept.txt", "foo");
  // The fixture's own list is still alive, so the second one finds the path only if remember() has
  // already saved it.
  PickedFiles restarted(folder_ / "picked.json");
  auto checked = restarted.check(path);
  ASSERT_TRUE(checked.ok()) << checked.error();
  EXPECT_EQ(checked.value(), path);
  EXPECT_FALSE(restarted.check((folder_ / "other.txt").string()).ok());
}

TEST(OwnCommands, AreRegisteredUnderTheDesktopGrant) {
  CommandRegistry registry;
  // Registration has to succeed without a list of picked files too.
  ASSERT_TRUE(register_own_commands(registry, {}).ok());
  for (const char* name : {"app_ready", "haptic_feedback", "read_file_base64",
                           "oauth_begin_loopback", "oauth_cancel_loopback"}) {
    const Command* command = registry.find(name);
    ASSERT_NE(command, nullptr) << name;
    EXPECT_EQ(command->permission, "allow-desktop-commands");
  }
  std::optional<Result<Json>> answer;
  registry.find("haptic_feedback")->handler(Json::object(), {}, [&](Result<Json> r) {
    answer.emplace(std::move(r));
  });
  // The main loop is not turned here: this handler has to answer before it returns, and with null
  // as its value.
  EXPECT_EQ(answer->value(), Json(nullptr));
}

}  // namespace
}  // namespace zentrova::bridge
