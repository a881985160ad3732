// Single instance with real processes: each start is a forked child that claims the instance and
// reports over a shared pipe what it became ("P" primary, "F" forwarded, "E" error) and, as the
// primary, every launch it receives ("L" + working directory and arguments joined by "|").

#include "platform/single_instance.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zentrova::platform {
namespace {

namespace fs = std::filesystem;

void report(int fd, const std::string& line) {
  const std::string text = line + "\n";
  (void)!::write(fd, text.data(), text.size());  // one write below PIPE_BUF: never interleaved
}

[[noreturn]] void run_start(const std::string& name, const std::vector<std::string>& argv,
                            int release_fd, int report_fd) {
  char byte = 0;
  (void)!::read(release_fd, &byte, 1);  // wait until the test releases every start at once
  auto claim = claim_single_instance(name, Launch{.working_directory = "/work dir", .argv = argv});
  if (!claim) {
    report(report_fd, "E" + claim.error());
    ::_exit(3);
  }
  if (!claim.value()) {
    report(report_fd, "F");
    ::_exit(0);
  }
  report(report_fd, "P");
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  claim.value()->serve([report_fd](Launch launch) {
    std::string line = "L" + launch.working_directory;
    for (const std::string& arg : launch.argv) line += "|" + arg;
    report(report_fd, line);
  });
  g_timeout_add_seconds(
      60,
      [](gpointer l) {  // bounded: a stray primary never outlives the test
        g_main_loop_quit(static_cast<GMainLoop*>(l));
        return G_SOURCE_REMOVE;
      },
      loop);
  g_main_loop_run(loop);
  ::_exit(0);
}

class SingleInstanceTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("si-test-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    ::chmod(folder_.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    ASSERT_EQ(::pipe(report_), 0);
  }
  void TearDown() override {
    for (pid_t pid : children_) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    ::close(report_[0]);
    ::close(report_[1]);
    fs::remove_all(folder_);
  }

  // Forks `count` starts that wait on one release pipe; returns their pids.
  std::vector<pid_t> start(int count, const std::vector<std::string>& argv, bool release = true) {
    int gate[2];
    EXPECT_EQ(::pipe(gate), 0);
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(gate[1]);
        run_start(kName, argv, gate[0], report_[1]);
      }
      pids.push_back(pid);
      children_.push_back(pid);
    }
    ::close(gate[0]);
    if (release) ::close(gate[1]);  // end of file releases every start at the same instant
    return pids;
  }

  // The next report line, or "" after 20 s without one.
  std::string next_line() {
    std::string line;
    char c = 0;
    while (true) {
      pollfd p{.fd = report_[0], .events = POLLIN, .revents = 0};
      if (::poll(&p, 1, 20000) <= 0 || ::read(report_[0], &c, 1) != 1) return "";
      if (c == '\n') return line;
      line += c;
    }
  }

  int exit_code(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::erase(children_, pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static constexpr const char* kName = "com.miravel.zentrova.test";
  fs::path folder_;
  int report_[2] = {-1, -1};
  std::vector<pid_t> children_;
};

TEST_F(SingleInstanceTest, ALaterStartForwardsItsCommandLineAndEndsWithZero) {
  start(1, {"/usr/bin/zentrova"});
  ASSERT_EQ(next_line(), "P");
  const pid_t second =
      start(1, {"/usr/bin/zentrova", "zentrova://oauth?code=a|b&state=1", "two words"})[0];
  EXPECT_EQ(exit_code(second), 0);
  // The primary reports the launch before it lets the later start end.
  EXPECT_EQ(next_line(),
            "L/work dir|/usr/bin/zentrova|zentrova://oauth?code=a|b&state=1|two words");
  EXPECT_EQ(next_line(), "F");
}

TEST_F(SingleInstanceTest, SimultaneousStartsMakeExactlyOnePrimary) {
  constexpr int kStarts = 8;
  std::vector<pid_t> pids = start(kStarts, {"/usr/bin/zentrova", "zentrova://x"});
  std::map<char, int> kinds;
  int launches = 0;
  while (kinds['P'] + kinds['F'] + kinds['E'] < kStarts || launches < kinds['F']) {
    const std::string line = next_line();
    ASSERT_FALSE(line.empty()) << "a start did not report";
    if (line[0] == 'L') {
      ++launches;
    } else {
      ++kinds[line[0]];
    }
    ASSERT_NE(line[0], 'E') << line;
  }
  EXPECT_EQ(kinds['P'], 1);
  EXPECT_EQ(kinds['F'], kStarts - 1);
  EXPECT_EQ(launches, kStarts - 1);
}

TEST_F(SingleInstanceTest, AStaleSocketOfAKilledPrimaryIsTakenOver) {
  const pid_t first = start(1, {"/usr/bin/zentrova"})[0];
  ASSERT_EQ(next_line(), "P");
  ::kill(first, SIGKILL);
  exit_code(first);
  ASSERT_TRUE(fs::exists(folder_ / (std::string(kName) + ".sock")));  // left behind

  start(1, {"/usr/bin/zentrova"});
  EXPECT_EQ(next_line(), "P");
  const pid_t later = start(1, {"/usr/bin/zentrova", "zentrova://after"})[0];
  EXPECT_EQ(exit_code(later), 0);
  EXPECT_EQ(next_line(), "L/work dir|/usr/bin/zentrova|zentrova://after");
  EXPECT_EQ(next_line(), "F");
}

}  // namespace
}  // namespace zentrova::platform
