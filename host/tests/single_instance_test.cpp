// Single instance with real processes: each start is a forked child that claims the instance and
// reports over a shared pipe what it became ("P" primary, "F" forwarded, "E" error) and, as the
// primary, every launch it receives ("L" + working directory and arguments joined by "|").

#include "platform/single_instance.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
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

// A client of the same user that sends the start of a message and then one byte at a time holds
// neither the primary's main loop (a later start meanwhile is forwarded) nor a reader for long:
// its connection is dropped once the whole-message deadline passes.
TEST_F(SingleInstanceTest, ADrippingClientHoldsNeitherTheMainLoopNorItsReaderForLong) {
  start(1, {"/usr/bin/zentrova"});
  ASSERT_EQ(next_line(), "P");
  const int drip = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (folder_ / (std::string(kName) + ".sock")).string();
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::connect(drip, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // One item of 100 bytes announced; the bytes then come one per 300 ms.
  ASSERT_EQ(::send(drip, "ZSI1\x01\x00\x00\x00\x64\x00\x00\x00", 12, MSG_NOSIGNAL), 12);
  std::atomic<bool> dropped{false};
  std::thread dripping([&] {
    for (int i = 0; i < 40 && !dropped; ++i) {  // at most 12 s of one byte per 300 ms
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      char probe = 0;
      if (::recv(drip, &probe, 1, MSG_DONTWAIT) == 0 || ::send(drip, "x", 1, MSG_NOSIGNAL) < 0)
        dropped = true;
    }
  });
  const pid_t later = start(1, {"/usr/bin/zentrova", "zentrova://while-dripping"})[0];
  EXPECT_EQ(next_line(), "L/work dir|/usr/bin/zentrova|zentrova://while-dripping");
  EXPECT_FALSE(dropped) << "the later start was served while the dripping client was still read";
  EXPECT_EQ(exit_code(later), 0);
  EXPECT_EQ(next_line(), "F");
  dripping.join();
  ::close(drip);
  EXPECT_TRUE(dropped) << "the primary ends a message that does not arrive whole in time";
}

// A later start against a primary that accepts but never answers (stopped), and one with a
// command line over the limit, end with a text that says why, and do not wait long.
TEST_F(SingleInstanceTest, ALaterStartGivesUpWithAReasonInsteadOfWaiting) {
  const pid_t primary = start(1, {"/usr/bin/zentrova"})[0];
  ASSERT_EQ(next_line(), "P");

  const std::string huge(1U << 20U, 'x');
  const pid_t too_long = start(1, {"/usr/bin/zentrova", huge})[0];
  const std::string refused = next_line();
  EXPECT_NE(refused.find("larger than 1 MiB"), std::string::npos) << refused.substr(0, 200);
  EXPECT_EQ(exit_code(too_long), 3);

  ::kill(primary, SIGSTOP);
  const auto started = std::chrono::steady_clock::now();
  const pid_t later = start(1, {"/usr/bin/zentrova", "zentrova://x"})[0];
  const std::string gave_up = next_line();
  std::printf("a later start against a stopped primary gave up after %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - started)
                                         .count()));
  EXPECT_NE(gave_up.find("does not answer"), std::string::npos) << gave_up;
  EXPECT_EQ(exit_code(later), 3);
  ::kill(primary, SIGCONT);
}

}  // namespace
}  // namespace zentrova::platform
