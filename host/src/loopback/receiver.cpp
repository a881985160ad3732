#include "loopback/receiver.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>

#include "loopback/redirect.h"
#include "loopback/request_line.h"
#include "platform/loopback_socket.h"
#include "common/url.h"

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

std::atomic<size_t> running{0};

// Marks the receiver ended (and uncounted) on every way out of run().
class EndMark {
 public:
  explicit EndMark(std::shared_ptr<ReceiverControl> control) : control_(std::move(control)) {}
  EndMark(const EndMark&) = delete;
  EndMark& operator=(const EndMark&) = delete;
  EndMark(EndMark&&) = delete;
  EndMark& operator=(EndMark&&) = delete;
  ~EndMark() {
    --running;
    if (control_) control_->mark_ended();
  }

 private:
  std::shared_ptr<ReceiverControl> control_;
};

void run(Receiver receiver) {
  const EndMark end_mark(receiver.options.control);
  const std::atomic<bool>* stop =
      receiver.options.control ? &receiver.options.control->stopping() : nullptr;
  const auto deadline = receiver.options.now() + receiver.options.wait_limit;
  // The listener is closed before the one event goes out, so whoever reacts to the event (a
  // retried sign-in) finds the port free.
  auto end_with = [&](std::string_view event, const std::string& payload) {
    receiver.listener.reset();
    receiver.emit(event, payload);
  };
  if (!receiver.listener->set_nonblocking()) {
    end_with(kErrorEvent, "OAuth loopback: ошибка сокета");
    return;
  }
  while (true) {
    if (stop != nullptr && stop->load()) return;  // replaced: no event, the listener closes
    if (receiver.options.now() > deadline) {
      end_with(kErrorEvent, "Время ожидания входа истекло (10 мин)");
      return;
    }
    auto accepted = receiver.listener->accept(receiver.options.poll_interval);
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
        connection->write_all(kBadRequestAnswer);
        connection->finish(kCloseLimit);
        continue;
      case LineVerdict::kNotFound:
        connection->write_all(kNotFoundAnswer);
        connection->finish(kCloseLimit);
        continue;
      case LineVerdict::kAccept: {
        std::string callback = receiver.target.origin + std::string(decision.target);
        connection->write_all(accepted_answer());
        connection->finish(kCloseLimit);
        connection.reset();
        end_with(kCallbackEvent, callback);
        return;
      }
    }
  }
}

}  // namespace

Result<void> begin_loopback(std::string_view redirect_uri, EmitFunction emit,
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
    // Detached: the receiver lives until its one event (or until its control stops it).
    ++running;
    std::thread(run, std::move(receiver)).detach();
  } catch (const std::system_error&) {
    (void)std::fputs("failed to spawn thread\n", stderr);  // aborting either way
    std::abort();
  }
  return {};
}

size_t running_receivers() {
  return running.load();
}

bool ReceiverControl::wait_until_ended(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return ended_changed_.wait_for(lock, limit, [this] { return ended_; });
}

void ReceiverControl::mark_ended() {
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  ended_changed_.notify_all();
}

Result<void> LoopbackReceivers::begin(const std::string& owner, std::string_view redirect_uri,
                                      EmitFunction emit, ReceiverOptions options) {
  std::lock_guard lock(mutex_);
  if (auto it = controls_.find(owner); it != controls_.end()) {
    it->second->stop();
    // It ends within one poll interval. Only a new receiver on the same port has to wait for
    // that (the new bind reports the port as taken if it does not happen in time).
    auto target = validate_redirect_uri(redirect_uri);
    if (target && target.value().port == it->second->port())
      (void)it->second->wait_until_ended(kReplaceWait);
    controls_.erase(it);
  }
  auto control = std::make_shared<ReceiverControl>();
  if (auto target = validate_redirect_uri(redirect_uri)) control->set_port(target.value().port);
  options.control = control;
  auto started = begin_loopback(redirect_uri, std::move(emit), std::move(options));
  if (started) controls_.emplace(owner, std::move(control));
  return started;
}

}  // namespace zentrova::loopback
