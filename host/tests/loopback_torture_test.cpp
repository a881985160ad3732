// Hostile traffic before the real sign-in redirect: junk, partial, slow, silent, oversized,
// forged and concurrent connections must not stop the receiver, and the one real callback must
// still give exactly one event and leave the port free.

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "loopback/receiver.h"
#include "loopback/request_line.h"
#include "loopback_test_support.h"

namespace zentrova::loopback {
namespace {

using namespace std::chrono_literals;

constexpr int kClients = 8;
constexpr int kConnectionsPerClient = 40;  // 320 hostile connections in all

// One hostile connection of kind `kind`; returns nothing, failures of the client are expected.
void hostile_connection(int port, int kind, std::mt19937& random) {
  int fd = test::connect_loopback(port);
  if (fd < 0) return;
  auto send = [&](std::string_view bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); };
  switch (kind % 9) {
    case 0: {  // random bytes, maybe with line feeds
      std::string junk(1 + random() % 300, '\0');
      for (char& c : junk) c = static_cast<char>(random() % 256);
      send(junk);
      break;
    }
    case 1:  // half a request line, then gone
      send("GET /callback?co");
      break;
    case 2:  // slow: a few bytes at a time, a wrong path in the end
      for (std::string_view piece : {"GE", "T /call", "backx?code=1 HT", "TP/1.1\r\n"}) {
        send(piece);
        std::this_thread::sleep_for(2ms);
      }
      break;
    case 3:  // not UTF-8
      send("GET /callback?code=\xC0\xAF HTTP/1.1\r\n");
      break;
    case 4:  // side requests
      send(random() % 2 ? "GET /favicon.ico HTTP/1.1\r\n\r\n" : "OPTIONS\r\n");
      break;
    case 5: {  // a long line with no line feed: dropped at the size limit
      std::string big(70 * 1024, 'a');
      send(big);
      break;
    }
    case 6:  // connect and leave at once (reset before or during the read)
      break;
    case 7:  // an error redirect to another path
      send("GET /elsewhere?error=x HTTP/1.1\r\n\r\n");
      break;
    case 8:  // a forged callback: the right path, a state of its own
      send(random() % 2 ? "GET /callback?code=forged&state=guess HTTP/1.1\r\n\r\n"
                        : "GET /callback HTTP/1.1\r\n\r\n");
      break;
  }
  // Half of them wait for the answer (having said all they will say), the others just leave.
  if (random() % 2) {
    ::shutdown(fd, SHUT_WR);
    test::read_all(fd, 2s);
  }
  ::close(fd);
}

TEST(LoopbackReceiverTorture, HundredsOfHostileConnectionsThenExactlyOneCallback) {
  const int port = test::free_port();
  auto events = std::make_shared<test::EventRecorder>();
  ReceiverOptions options;
  options.read_limit = 250ms;  // silent clients are dropped after this long
  auto started = begin_loopback(
      "http://127.0.0.1:" + std::to_string(port) + "/callback", "s",
      [events](std::string_view e, const nlohmann::json& p) { events->record(e, p); }, options);
  ASSERT_TRUE(started.ok()) << started.error();

  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([port, c] {
      std::mt19937 random(1234 + c);
      for (int i = 0; i < kConnectionsPerClient; ++i) hostile_connection(port, c + i, random);
    });
  }
  // A few silent connections on top, each dropped after the read limit.
  for (int i = 0; i < 4; ++i) {
    int fd = test::connect_loopback(port);
    EXPECT_EQ(test::read_all(fd, 5s), "");
    ::close(fd);
  }
  for (auto& client : clients) client.join();
  EXPECT_TRUE(events->events().empty()) << "no hostile connection may end the receiver";

  // Three real callbacks at once: exactly one is accepted; the others find the receiver gone (or
  // are closed unanswered as it ends).
  std::vector<std::string> answers(3);
  std::vector<std::thread> finals;
  for (int i = 0; i < 3; ++i) {
    finals.emplace_back([&, i] {
      answers[i] = test::exchange(
          port, "GET /callback?code=final" + std::to_string(i) + "&state=s HTTP/1.1\r\n\r\n");
    });
  }
  for (auto& t : finals) t.join();
  auto got = events->wait_for(1);
  std::this_thread::sleep_for(300ms);  // a second event, if any, would arrive by now
  got = events->events();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, kCallbackEvent);
  int accepted = 0;
  for (int i = 0; i < 3; ++i) {
    if (answers[i] == accepted_answer()) {
      ++accepted;
      EXPECT_EQ(got[0].second, "http://127.0.0.1:" + std::to_string(port) + "/callback?code=final" +
                                   std::to_string(i) + "&state=s");
    }
  }
  EXPECT_EQ(accepted, 1);
  EXPECT_TRUE(test::port_is_free(port));
}

}  // namespace
}  // namespace zentrova::loopback
