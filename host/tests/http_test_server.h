#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the HTTP client tests: keep-alive, a thread per
// connection, and a few routes. It counts the connections it accepted (to see reuse) and stops
// in its destructor; every wait is bounded.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zentrova::test {

class HttpTestServer {
 public:
  HttpTestServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 64);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
  }
  ~HttpTestServer() {
    stopping_ = true;
    acceptor_.join();
    ::close(listener_);
    std::lock_guard lock(mutex_);
    for (auto& t : connections_) t.join();
  }
  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  [[nodiscard]] int connections_accepted() const { return accepted_; }
  /// Bodies still being sent by /slow (to see that a cancellation stopped the transfer).
  [[nodiscard]] int slow_bodies_aborted() const { return slow_aborted_; }
  /// The client port of the last connection a /quiet/ route holds (0 before any).
  [[nodiscard]] int held_peer_port() const { return held_peer_port_; }

 private:
  void accept_loop() {
    while (!stopping_) {
      pollfd pfd{listener_, POLLIN, 0};
      if (::poll(&pfd, 1, 50) <= 0) continue;
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++accepted_;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, fd] { serve(fd); });
    }
  }

  bool read_request(int fd, std::string& pending, std::string& head, std::string& body) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    char buffer[65536];
    while (pending.find("\r\n\r\n") == std::string::npos) {
      if (stopping_ || std::chrono::steady_clock::now() > deadline) return false;
      pollfd pfd{fd, POLLIN, 0};
      if (::poll(&pfd, 1, 50) <= 0) continue;
      ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) return false;
      pending.append(buffer, static_cast<size_t>(got));
    }
    size_t end = pending.find("\r\n\r\n") + 4;
    head = pending.substr(0, end);
    pending.erase(0, end);
    size_t length = 0;
    std::string lower_head = head;
    for (char& c : lower_head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t at = lower_head.find("content-length:");
    if (at != std::string::npos) length = std::stoul(head.substr(at + 15));
    while (pending.size() < length) {
      if (stopping_ || std::chrono::steady_clock::now() > deadline) return false;
      pollfd pfd{fd, POLLIN, 0};
      if (::poll(&pfd, 1, 50) <= 0) continue;
      ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) return false;
      pending.append(buffer, static_cast<size_t>(got));
    }
    body = pending.substr(0, length);
    pending.erase(0, length);
    return true;
  }

  static bool send_all(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  // Waits until the client closes its side (or `limit` passes, or the server stops).
  void wait_until_gone(int fd, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    while (!stopping_ && std::chrono::steady_clock::now() < deadline) {
      pollfd pfd{fd, POLLIN, 0};
      if (::poll(&pfd, 1, 50) <= 0) continue;
      if (::recv(fd, buffer, sizeof buffer, 0) <= 0) return;
    }
  }

  static constexpr size_t kPiece = 64 * 1024;

 public:
  /// Byte `i` of the /large and /stream bodies.
  static char pattern_byte(size_t i) { return static_cast<char>('a' + (i * 7 + i / 1000) % 26); }

 private:
  bool send_until_stopped(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      if (stopping_) return false;
      pollfd pfd{fd, POLLOUT, 0};
      if (::poll(&pfd, 1, 50) <= 0) continue;
      ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  static std::string answer(int status, const std::string& reason, const std::string& body,
                            const std::string& extra_headers = "") {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra_headers + "\r\n" +
           body;
  }

  void serve(int fd) {
    std::string pending;
    while (!stopping_) {
      std::string head, body;
      if (!read_request(fd, pending, head, body)) break;
      std::string method = head.substr(0, head.find(' '));
      size_t path_start = head.find(' ') + 1;
      std::string path = head.substr(path_start, head.find(' ', path_start) - path_start);
      std::string reply;
      if (path.starts_with("/status/")) {
        // 404 and 503 carry a reason phrase; other codes none, as an HTTP/2 answer has none.
        int code = std::stoi(path.substr(8));
        std::string reason = code == 404 ? "Not Found" : code == 503 ? "Custom Reason" : "";
        reply = answer(code, reason, "status " + path.substr(8));
      } else if (path == "/headers") {
        reply = answer(200, "OK", head,
                       "X-Multi: one\r\nX-Multi: two\r\nX-Mixed-Case:  Value With Spaces \r\n"
                       "Content-Type: text/plain\r\n");
      } else if (path == "/bytes") {
        // A reason phrase and header values with bytes above ASCII: Latin-1 text, UTF-8 text, and
        // a byte that is neither.
        reply = answer(200, "Caf\xE9", "x",
                       "X-Latin1: caf\xE9\r\nX-Utf8: caf\xC3\xA9\r\nX-High: \xFF\xFE\r\n");
      } else if (path == "/echo") {
        reply = answer(200, "OK", method + "\n" + body);
      } else if (path.starts_with("/redirect/")) {
        int left = std::stoi(path.substr(10));
        reply = left == 0 ? answer(200, "OK", "arrived")
                          : answer(302, "Found", "",
                                   "Location: /redirect/" + std::to_string(left - 1) + "\r\n");
      } else if (path.starts_with("/goto/")) {
        // A redirect to whatever follows, as written ("/goto/ftp://127.0.0.1/x").
        reply = answer(302, "Found", "", "Location: " + path.substr(6) + "\r\n");
      } else if (path.starts_with("/large/")) {
        size_t size = std::stoul(path.substr(7));
        std::string big(size, '\0');
        for (size_t i = 0; i < size; ++i) big[i] = static_cast<char>('a' + (i * 7 + i / 1000) % 26);
        reply = answer(200, "OK", big);
      } else if (path.starts_with("/stream/")) {
        // A large body sent in pieces as the client takes them, never built whole; gives up when
        // the server stops, so a client that paused the transfer cannot hold the server.
        size_t size = std::stoul(path.substr(8));
        std::string start =
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n";
        if (!send_until_stopped(fd, start)) break;
        bool complete = true;
        for (size_t at = 0; at < size && complete; at += kPiece) {
          std::string piece(std::min(kPiece, size - at), '\0');
          for (size_t i = 0; i < piece.size(); ++i) piece[i] = pattern_byte(at + i);
          complete = send_until_stopped(fd, piece);
        }
        if (!complete) break;
        continue;
      } else if (path == "/slow") {
        // Headers at once, then a chunk every 20 ms for up to 10 s.
        std::string start = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n";
        if (!send_all(fd, start)) break;
        bool complete = true;
        for (int i = 0; i < 500 && !stopping_; ++i) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          if (!send_all(fd, std::string(10, 's'))) {
            complete = false;
            break;
          }
        }
        if (!complete) ++slow_aborted_;
        break;
      } else if (path.starts_with("/quiet/")) {
        // A server that goes quiet: "/quiet/head" says nothing at all, "/quiet/body" sends its head
        // and the first bytes of a longer body; either then waits, for at most 10 s, until the
        // client goes away. The client's port is kept for held_peer_port().
        sockaddr_in peer{};
        socklen_t peer_length = sizeof peer;
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_length);
        held_peer_port_ = ntohs(peer.sin_port);
        if (path == "/quiet/body" &&
            !send_all(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst")) {
          break;
        }
        wait_until_gone(fd, std::chrono::seconds(10));
        break;
      } else if (path.starts_with("/trickle/")) {
        // "/trickle/<count>/<ms>": one byte every <ms> milliseconds.
        const size_t slash = path.find('/', 9);
        const int count = std::stoi(path.substr(9, slash - 9));
        const int every = std::stoi(path.substr(slash + 1));
        if (!send_all(fd,
                      "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(count) + "\r\n\r\n")) {
          break;
        }
        bool complete = true;
        for (int i = 0; i < count && complete && !stopping_; ++i) {
          std::this_thread::sleep_for(std::chrono::milliseconds(every));
          complete = send_all(fd, "t");
        }
        if (!complete) break;
        continue;
      } else {
        reply = answer(404, "Not Found", "no route " + path);
      }
      if (!send_all(fd, reply)) break;
    }
    ::close(fd);
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> slow_aborted_{0};
  std::atomic<int> held_peer_port_{0};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};

}  // namespace zentrova::test
