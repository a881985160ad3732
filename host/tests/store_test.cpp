// The host key-value store: file round trips, atomic writes, corrupt files moved aside, reload,
// debounced automatic saving, store names, and a crash test that kills a writer with SIGKILL.

#include "components/store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform/files.h"

extern char** environ;

namespace zentrova::components {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;
namespace fs = std::filesystem;
using platform::remove_stale_temporaries;

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/zentrova-store-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path_); }
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_text(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(KvStore, MissingFileIsEmptyAndOperationsRoundTripThroughTheFile) {
  TempDir dir;
  fs::path file = dir.path() / "nested" / "zentrova.app.json";
  {
    KvStore store(file, std::nullopt);
    ASSERT_TRUE(store.reload().ok());
    EXPECT_EQ(store.length(), 0u);
    EXPECT_FALSE(store.get("zentrova.chats").has_value());
    store.set("zentrova.chats", "[]");
    store.set("@zentrova/bold", "true");
    store.set("n", nullptr);
    EXPECT_TRUE(store.has("n"));
    EXPECT_EQ(store.get("n"), Json(nullptr)) << "a stored null is a value, not an absent key";
    EXPECT_TRUE(store.erase("n"));
    EXPECT_FALSE(store.erase("n"));
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"@zentrova/bold", "zentrova.chats"}));
    EXPECT_EQ(store.values(), (std::vector<Json>{"true", "[]"}));
    EXPECT_EQ(store.entries().size(), 2u);
    ASSERT_TRUE(store.save().ok());
  }
  EXPECT_EQ(Json::parse(read_text(file)),
            (Json{{"zentrova.chats", "[]"}, {"@zentrova/bold", "true"}}));
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the store may hold protected tokens: user only";
  EXPECT_EQ(names_in(file.parent_path()), std::vector<std::string>{"zentrova.app.json"})
      << "no temporary file is left behind";

  KvStore again(file, std::nullopt);
  ASSERT_TRUE(again.reload().ok());
  EXPECT_EQ(again.get("zentrova.chats"), Json("[]"));
  again.clear();
  EXPECT_EQ(again.length(), 0u);
}

TEST(KvStore, FileThatDoesNotParseIsMovedAsideAndTheStoreStartsEmpty) {
  for (std::string bad : {"{\"zentrova.chats\": \"[", "[1, 2, 3]", "", "\xFF\xFE garbage"}) {
    TempDir dir;
    fs::path file = dir.path() / "zentrova.app.json";
    write_text(file, bad);
    KvStore store(file, std::nullopt);
    ASSERT_TRUE(store.reload().ok()) << bad;
    EXPECT_EQ(store.length(), 0u) << bad;
    auto names = names_in(dir.path());
    ASSERT_EQ(names.size(), 1u) << bad;
    EXPECT_TRUE(names[0].starts_with("zentrova.app.json.corrupt-")) << names[0];
    EXPECT_EQ(read_text(dir.path() / names[0]), bad) << "the damaged content is kept for a look";
    store.set("k", "v");
    ASSERT_TRUE(store.save().ok());
    EXPECT_EQ(Json::parse(read_text(file)), (Json{{"k", "v"}}));
  }
}

TEST(KvStore, ReloadDropsUnsavedChangesAndSeesChangesOnDisk) {
  TempDir dir;
  fs::path file = dir.path() / "s.json";
  write_text(file, R"({"a": 1})");
  KvStore store(file, std::nullopt);
  ASSERT_TRUE(store.reload().ok());
  store.set("a", 2);
  write_text(file, R"({"a": 3, "b": [true]})");
  ASSERT_TRUE(store.reload().ok());
  EXPECT_EQ(store.get("a"), Json(3));
  EXPECT_EQ(store.get("b"), Json::array({true}));
}

TEST(KvStore, AutomaticSavingWritesAfterQuietAndOnDestruction) {
  TempDir dir;
  fs::path file = dir.path() / "auto.json";
  {
    KvStore store(file, 20ms);
    ASSERT_TRUE(store.reload().ok());
    store.set("first", 1);
    // Bounded wait for the debounced write.
    for (int i = 0; i < 500 && !fs::exists(file); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(Json::parse(read_text(file)), (Json{{"first", 1}}));
    store.set_auto_save(std::chrono::hours(1));
    store.set("second", 2);  // not due for an hour: written when the store goes away
  }
  EXPECT_EQ(Json::parse(read_text(file)), (Json{{"first", 1}, {"second", 2}}));
}

TEST(KvStore, FailedSaveGivesAnErrorThatNamesTheFileAndKeepsTheChanges) {
  // The folder is replaced by a plain file after loading: no user, root included, can write
  // beneath it, so this failure path runs under CI too.
  TempDir dir;
  fs::path folder = dir.path() / "data";
  fs::create_directory(folder);
  KvStore store(folder / "s.json", std::nullopt);
  ASSERT_TRUE(store.reload().ok());
  store.set("a", 1);
  fs::remove(folder);
  std::ofstream(folder) << "not a folder";
  auto saved = store.save();
  ASSERT_FALSE(saved.ok());
  EXPECT_NE(saved.error().find("Could not save the store"), std::string::npos) << saved.error();
  EXPECT_NE(saved.error().find("s.json"), std::string::npos) << saved.error();
  EXPECT_NE(saved.error().find("Not a directory"), std::string::npos) << saved.error();
  // Nothing is lost: once the folder is back, the next save writes what the failed one could not.
  fs::remove(folder);
  fs::create_directory(folder);
  ASSERT_TRUE(store.save().ok());
  EXPECT_EQ(Json::parse(read_text(folder / "s.json")), (Json{{"a", 1}}));
}

TEST(StoreNames, OnlyPlainFileNamesAreAccepted) {
  for (std::string good : {"zentrova.app.json", "settings", ".hidden.json", "a b.json"})
    EXPECT_TRUE(check_store_name(good).ok()) << good;
  for (std::string bad :
       std::vector<std::string>{"", ".", "..", "../x.json", "a/b.json", "/etc/passwd", "a\\b",
                                std::string("a\0b", 3), "line\nbreak", std::string(300, 'x')}) {
    auto checked = check_store_name(bad);
    ASSERT_FALSE(checked.ok()) << bad;
    EXPECT_TRUE(checked.error().starts_with("Invalid store name")) << checked.error();
  }
}

// A name the check accepts can also be saved: the longest one included, since the temporary file
// of a save does not grow the name. Names of the host's own files in the folder are refused.
TEST(StoreRegistry, EveryAcceptedNameCanBeSavedAndHostFilesAreOffLimits) {
  TempDir dir;
  StoreRegistry registry(dir.path());
  for (size_t length : {240, 241, 254, 255}) {
    const std::string name(length, 'n');
    ASSERT_TRUE(check_store_name(name).ok()) << length;
    auto store = registry.load(name, std::nullopt);
    ASSERT_TRUE(store.ok()) << store.error();
    store.value()->set("k", "v");
    auto saved = store.value()->save();
    ASSERT_TRUE(saved.ok()) << length << ": " << saved.error();
    EXPECT_EQ(Json::parse(read_text(dir.path() / name)), (Json{{"k", "v"}}));
  }
  EXPECT_FALSE(check_store_name(std::string(256, 'n')).ok());
  for (std::string reserved : {".picked-files.json", ".tmp-123-4"}) {
    auto checked = check_store_name(reserved);
    ASSERT_FALSE(checked.ok()) << reserved;
    EXPECT_NE(checked.error().find("kept for the host's own files"), std::string::npos);
  }
  EXPECT_TRUE(check_store_name(".tmp-notes.json").ok()) << "only the temporary pattern is kept";
}

// A save killed midway leaves its temporary file; the next start removes it, and only it: the
// temporary file of a process that is still running stays, and so do stores.
TEST(StoreFiles, TemporaryFilesOfEndedWritersAreRemoved) {
  TempDir dir;
  pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string left = ".tmp-" + std::to_string(ended) + "-7";
  const std::string running = ".tmp-" + std::to_string(::getppid()) + "-1";
  for (const std::string& name : {left, running, std::string("zentrova.app.json"),
                                  std::string(".tmp-x-1"), std::string("a.tmp-1-1")})
    write_text(dir.path() / name, "{}");
  EXPECT_EQ(remove_stale_temporaries(dir.path()), 1U);
  EXPECT_EQ(names_in(dir.path()),
            (std::vector<std::string>{".tmp-" + std::to_string(::getppid()) + "-1", ".tmp-x-1",
                                      "a.tmp-1-1", "zentrova.app.json"}));
  EXPECT_EQ(remove_stale_temporaries(dir.path() / "absent"), 0U);
}

TEST(StoreRegistry, SameNameGivesTheSameStoreAndBadNamesAreRefused) {
  TempDir dir;
  StoreRegistry registry(dir.path());
  auto a = registry.load("zentrova.app.json", 50ms);
  auto b = registry.get("zentrova.app.json");
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a.value().get(), b.value().get());
  EXPECT_FALSE(registry.load("../outside.json", std::nullopt).ok());
  EXPECT_EQ(a.value()->file(), dir.path() / "zentrova.app.json");
}

// ---- Crash test ----------------------------------------------------------------------------
// The writer below runs in a child process (this test binary started again with a filter). It
// counts "n" up, writing each value with a payload derived from it, and reports each completed
// save on a pipe. The parent kills it with SIGKILL at a random moment and checks the file.

constexpr const char* kCrashDirVar = "ZENTROVA_STORE_CRASH_DIR";
constexpr const char* kCrashFdVar = "ZENTROVA_STORE_CRASH_FD";
constexpr int kCrashRounds = 100;

std::string payload_for(int64_t n) {
  return std::string(static_cast<size_t>(n % 4096), 'x') + std::to_string(n);
}

TEST(StoreCrashChild, WritesUntilKilled) {
  const char* dir = std::getenv(kCrashDirVar);
  const char* fd_text = std::getenv(kCrashFdVar);
  if (!dir || !fd_text) GTEST_SKIP() << "only runs as the writer of StoreCrash";
  int report = std::atoi(fd_text);
  KvStore store(fs::path(dir) / "crash.json", std::nullopt);
  if (!store.reload().ok()) std::_Exit(2);
  int64_t n = store.get("n").value_or(0).get<int64_t>();
  while (true) {
    ++n;
    store.set("n", n);
    store.set("payload", payload_for(n));
    if (!store.save().ok()) std::_Exit(3);
    std::string line = std::to_string(n) + "\n";
    if (::write(report, line.data(), line.size()) < 0) std::_Exit(4);
  }
}

TEST(StoreCrash, FileAlwaysParsesAndHoldsTheOldOrTheNewValueAfterSigkill) {
  TempDir dir;
  std::mt19937 random(42);
  int64_t last_seen = 0;
  int killed_mid_stream = 0;
  for (int round = 0; round < kCrashRounds; ++round) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    std::string dir_var = std::string(kCrashDirVar) + "=" + dir.path().string();
    std::string fd_var = std::string(kCrashFdVar) + "=" + std::to_string(pipe_fds[1]);
    std::vector<std::string> env_strings = {dir_var, fd_var};
    for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe");
    std::string filter = "--gtest_filter=StoreCrashChild.WritesUntilKilled";
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    // The child's own test report is noise here.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);

    // Let the writer complete at least one save, then kill it a random moment later.
    std::string reported;
    char buffer[4096];
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (reported.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      reported.append(buffer, static_cast<size_t>(got));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
    ++killed_mid_stream;
    fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
    while (true) {
      ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      reported.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipe_fds[0]);
    ASSERT_FALSE(reported.empty()) << "the writer never completed a save";
    size_t end = reported.rfind('\n');
    size_t start = reported.rfind('\n', end - 1);
    int64_t last_reported =
        std::stoll(reported.substr(start == std::string::npos ? 0 : start + 1, end));

    // The file parses and holds the last reported value or the one being written after it.
    auto text = read_text(dir.path() / "crash.json");
    Json content = Json::parse(text, nullptr, false);
    ASSERT_TRUE(content.is_object()) << "round " << round << ": torn file: " << text.substr(0, 80);
    int64_t n = content["n"].get<int64_t>();
    EXPECT_TRUE(n == last_reported || n == last_reported + 1)
        << "round " << round << ": file has " << n << ", last save reported " << last_reported;
    EXPECT_EQ(content["payload"], payload_for(n)) << "round " << round;
    EXPECT_GE(n, last_seen);
    last_seen = n;
  }
  EXPECT_EQ(killed_mid_stream, kCrashRounds);
  std::printf("store crash test: %d SIGKILLs during writes, last value %lld\n", killed_mid_stream,
              static_cast<long long>(last_seen));
}

}  // namespace
}  // namespace zentrova::components
