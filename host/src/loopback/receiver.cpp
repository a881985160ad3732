#include "loopback/receiver.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "common/url.h"
#include "loopback/redirect.h"
#include "loopback/request_line.h"
#include "platform/loopback_socket.h"

namespace zentrova::loopback {
namespace {

// A request line longer than this is not a browser's redirect; the connection is dropped rather
// than letting a local client grow the buffer without bound.
constexpr size_t kMaxRequestLine = size_t{64} * 1024;
// How long an answered connection may take to close after the answer went out.
constexpr std::chrono::milliseconds kCloseLimit{500};

struct Receiver {
  std::unique_ptr<Listener> listener;
  LoopbackTarget target;
  EmitFunction emit;
  ReceiverOptions options;
};

// How many receivers are running, for running_receivers().
std::atomic<size_t>& running() {
  static std::atomic<size_t> count{0};
  return count;
}

// Uncounts the receiver on every way out of run().
class EndMark {
 public:
  EndMark() = default;
  EndMark(const EndMark&) = delete;
  EndMark& operator=(const EndMark&) = delete;
  EndMark(EndMark&&) = delete;
  EndMark& operator=(EndMark&&) = delete;
  ~EndMark() { --running(); }
};

void run(Receiver started) {
  const EndMark end_mark;
  // Owned here rather than by the parameter, so the listener is closed before the thread ends.
  Receiver receiver = std::move(started);
  GCancellable* stop = receiver.options.control ? receiver.options.control->stop_signal() : nullptr;
  const auto deadline = receiver.options.now() + receiver.options.wait_limit;
  // The listener is closed before the one event goes out, so whoever reacts to the event (a
  // retried sign-in) finds the port free.
  auto end_with = [&](std::string_view event, const std::string& payload) {
    receiver.listener.reset();
    receiver.emit(event, payload);
  };
  auto answer = [&](const Connection& connection, std::string_view bytes) {
    connection.write_all(bytes);
    connection.finish(kCloseLimit, stop);
  };
  if (!receiver.listener->set_nonblocking()) {
    end_with(kErrorEvent, "OAuth loopback: ошибка сокета");
    return;
  }
  while (true) {
    // Replaced or cancelled: no event, the listener closes.
    if (stop != nullptr && g_cancellable_is_cancelled(stop)) return;
    if (receiver.options.now() > deadline) {
      end_with(kErrorEvent, std::string(kTimeoutText));
      return;
    }
    auto accepted = receiver.listener->accept(receiver.options.poll_interval, stop);
    if (!accepted) {
      end_with(kErrorEvent, "accept: " + accepted.error());
      return;
    }
    if (!accepted.value()) continue;
    std::unique_ptr<Connection> connection = std::move(*accepted.value());

    auto line = connection->read_line(receiver.options.read_limit, kMaxRequestLine, stop);
    if (!line || !url::is_valid_utf8(line.value())) continue;  // closed without an answer
    LineDecision decision = classify_request_line(line.value(), receiver.target.expected_path);
    switch (decision.verdict) {
      case LineVerdict::kBadRequest:
        answer(*connection, kBadRequestAnswer);
        continue;
      case LineVerdict::kNotFound:
        answer(*connection, kNotFoundAnswer);
        continue;
      case LineVerdict::kIncomplete:
        answer(*connection, incomplete_answer());
        connection.reset();
        end_with(kErrorEvent, std::string(kIncompleteText));
        return;
      case LineVerdict::kAccept: {
        std::string callback = receiver.target.origin + std::string(decision.target);
        answer(*connection, accepted_answer());
        connection.reset();
        end_with(kCallbackEvent, callback);
        return;
      }
    }
  }
}

// Validates, binds and starts the receiver thread; the caller decides whether to keep the thread.
Result<std::thread> start_receiver(std::string_view redirect_uri, EmitFunction emit,
                                   ReceiverOptions options) {
  auto target = validate_redirect_uri(redirect_uri);
  if (!target) return error(target.error());
  auto listener = Listener::bind(target.value().port);
  if (!listener)
    return error("Порт " + std::to_string(target.value().port) +
                 " занят или недоступен: " + listener.error());

  Receiver receiver{std::move(listener).value(), std::move(target).value(), std::move(emit),
                    std::move(options)};
  try {
    ++running();
    return std::thread(run, std::move(receiver));
  } catch (const std::system_error&) {
    (void)std::fputs("failed to spawn thread\n", stderr);  // aborting either way
    std::abort();
  }
}

}  // namespace

Result<void> begin_loopback(std::string_view redirect_uri, EmitFunction emit,
                            ReceiverOptions options) {
  auto thread = start_receiver(redirect_uri, std::move(emit), std::move(options));
  if (!thread) return error(thread.error());
  // Detached: the receiver lives until its one event (or until its control stops it).
  std::move(thread).value().detach();
  return {};
}

size_t running_receivers() {
  return running().load();
}

void LoopbackReceivers::stop_and_join(Running& receiver) {
  receiver.control->stop();
  if (receiver.thread.joinable()) receiver.thread.join();
}

LoopbackReceivers::~LoopbackReceivers() {
  for (auto& [owner, receiver] : running_) stop_and_join(receiver);
}

Result<void> LoopbackReceivers::begin(const std::string& owner, std::string_view redirect_uri,
                                      EmitFunction emit, ReceiverOptions options) {
  std::lock_guard lock(mutex_);
  // The earlier receiver is gone, and its port free, before the new one binds.
  if (auto it = running_.find(owner); it != running_.end()) {
    stop_and_join(it->second);
    running_.erase(it);
  }
  auto control = std::make_shared<ReceiverControl>();
  options.control = control;
  auto thread = start_receiver(redirect_uri, std::move(emit), std::move(options));
  if (!thread) return error(thread.error());
  running_.emplace(owner, Running{std::move(control), std::move(thread).value()});
  return {};
}

void LoopbackReceivers::end(std::string_view owner) {
  std::lock_guard lock(mutex_);
  auto it = running_.find(owner);
  if (it == running_.end()) return;
  stop_and_join(it->second);
  running_.erase(it);
}

}  // namespace zentrova::loopback
