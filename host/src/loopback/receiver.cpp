#include "loopback/receiver.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "common/url.h"
#include "loopback/redirect.h"
#include "loopback/request_line.h"

namespace zentrova::loopback {
namespace {

// A request line longer than this is not a browser's redirect; the connection is dropped rather
// than letting a local client grow the buffer without bound.
constexpr size_t kMaxRequestLine = size_t{64} * 1024;
// How long an answered connection may take to close after the answer went out.
constexpr std::chrono::milliseconds kCloseLimit{500};

// How long writing one answer may take; the answers are small enough to go out at once.
constexpr std::chrono::milliseconds kWriteLimit{1000};

struct Receiver {
  std::unique_ptr<Listener> listener;
  LoopbackTarget target;
  std::string state;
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

using TimePoint = std::chrono::steady_clock::time_point;

// One connection the receiver serves: first its request line is read, then, once answered, the
// rest of its request is discarded until it closes (closing with unread input would reset the
// connection, and a reset can make the browser drop the answer). Either way it has a deadline.
struct Client {
  std::unique_ptr<Connection> connection;
  std::string line;
  TimePoint deadline;
  /// The round of the serving loop that accepted it.
  uint64_t round = 0;
  bool answered = false;
  bool done = false;
};

// What one served connection ends the receiver with, if anything.
struct Outcome {
  std::string_view event;
  std::string payload;
};

class Serving {
 public:
  explicit Serving(Receiver& receiver)
      : receiver_(receiver),
        stop_(receiver.options.control ? &receiver.options.control->stop_signal() : nullptr) {}

  // Serves connections until the wait ends; the outcome is the one event to emit, none when the
  // receiver was stopped.
  std::optional<Outcome> run() {
    const auto deadline = now() + receiver_.options.wait_limit;
    if (!receiver_.listener->set_nonblocking())
      return Outcome{kErrorEvent, "OAuth loopback: ошибка сокета"};
    while (true) {
      // Replaced or cancelled: no event, the listener closes.
      if (stop_ != nullptr && stop_->raised()) return std::nullopt;
      if (now() > deadline) return Outcome{kErrorEvent, std::string(kTimeoutText)};
      std::vector<const Connection*> watched;
      watched.reserve(clients_.size());
      for (const Client& client : clients_) watched.push_back(client.connection.get());
      auto ready = wait_for_input(*receiver_.listener, watched, next_wait(), stop_);
      if (!ready) return Outcome{kErrorEvent, "accept: " + ready.error()};
      if (ready.value().stopped) return std::nullopt;
      for (size_t i = 0; i < clients_.size(); ++i) {
        if (!ready.value().connections[i]) continue;
        if (auto outcome = serve(clients_[i])) return outcome;
      }
      drop_finished_and_late();
      ++round_;
      if (ready.value().listener) {
        if (auto failed = accept_waiting()) return failed;
      }
    }
  }

 private:
  [[nodiscard]] TimePoint now() const { return receiver_.options.now(); }

  // Until the next look at the deadlines: the poll interval, or sooner when a connection's own
  // deadline comes first.
  [[nodiscard]] std::chrono::milliseconds next_wait() const {
    auto wait = receiver_.options.poll_interval;
    const TimePoint at = now();
    for (const Client& client : clients_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(client.deadline - at);
      wait = std::max(std::chrono::milliseconds(0), std::min(wait, left));
    }
    return wait;
  }

  // Takes the connections that wait. When all places are taken, the oldest connection gives up
  // its place, so a flood of connections cannot keep the browser's out; but only one that has
  // been read at least once, so that every connection gets its chance to speak.
  std::optional<Outcome> accept_waiting() {
    while (true) {
      if (clients_.size() >= receiver_.options.max_connections) {
        if (clients_.empty() || clients_.front().round == round_) return std::nullopt;
        clients_.pop_front();
      }
      auto accepted = receiver_.listener->accept();
      if (!accepted) return Outcome{kErrorEvent, "accept: " + accepted.error()};
      if (!accepted.value()) return std::nullopt;
      clients_.push_back(Client{.connection = std::move(*accepted.value()),
                                .deadline = now() + receiver_.options.read_limit,
                                .round = round_});
    }
  }

  // Reads what a connection sent and answers it once its request line is in.
  std::optional<Outcome> serve(Client& client) {
    if (client.answered) {
      if (!client.connection->discard_input()) client.done = true;
      return std::nullopt;
    }
    auto progress = client.connection->read_line_part(client.line, kMaxRequestLine);
    if (!progress) {
      client.done = true;  // closed without an answer
      return std::nullopt;
    }
    if (progress.value() == LineProgress::kPartial) return std::nullopt;
    if (!url::is_valid_utf8(client.line)) {
      client.done = true;  // closed without an answer
      return std::nullopt;
    }
    const LineDecision decision =
        classify_request_line(client.line, receiver_.target.expected_path, receiver_.state);
    switch (decision.verdict) {
      case LineVerdict::kBadRequest:
      case LineVerdict::kWrongState:
        answer_and_wait_for_close(client, kBadRequestAnswer);
        return std::nullopt;
      case LineVerdict::kNotFound:
        answer_and_wait_for_close(client, kNotFoundAnswer);
        return std::nullopt;
      case LineVerdict::kIncomplete:
        answer_last(client, incomplete_answer());
        return Outcome{kErrorEvent, std::string(kIncompleteText)};
      case LineVerdict::kAccept: {
        std::string callback = receiver_.target.origin + std::string(decision.target);
        answer_last(client, accepted_answer());
        return Outcome{kCallbackEvent, std::move(callback)};
      }
    }
    return std::nullopt;
  }

  void answer_and_wait_for_close(Client& client, std::string_view bytes) {
    client.connection->write_all(bytes, kWriteLimit);
    client.connection->close_sending();
    client.answered = true;
    client.deadline = now() + kCloseLimit;
  }

  // The answer that ends the wait: the browser gets it whole and closes before the event goes out.
  void answer_last(Client& client, std::string_view bytes) {
    client.connection->write_all(bytes, kWriteLimit);
    client.connection->finish(kCloseLimit, stop_);
    clients_.clear();
  }

  void drop_finished_and_late() {
    const TimePoint at = now();
    std::erase_if(clients_,
                  [at](const Client& client) { return client.done || at >= client.deadline; });
  }

  Receiver& receiver_;
  const StopSignal* stop_;
  /// Oldest first.
  std::deque<Client> clients_;
  uint64_t round_ = 0;
};

void run(Receiver started) {
  const EndMark end_mark;
  // Owned here rather than by the parameter, so the listener is closed before the thread ends.
  Receiver receiver = std::move(started);
  std::optional<Outcome> outcome = Serving(receiver).run();
  // The listener is closed before the one event goes out, so whoever reacts to the event (a
  // retried sign-in) finds the port free.
  receiver.listener.reset();
  if (outcome) receiver.emit(outcome->event, outcome->payload);
}

// Validates, binds and starts the receiver thread; the caller decides whether to keep the thread.
Result<std::thread> start_receiver(std::string_view redirect_uri, std::string_view state,
                                   EmitFunction emit, ReceiverOptions options) {
  if (state.empty()) return error(ErrorCode::kInvalidArgs, std::string(kNoStateText));
  auto target = validate_redirect_uri(redirect_uri);
  if (!target) return target.failure();
  auto listener = Listener::bind(target.value().port);
  if (!listener)
    return error(ErrorCode::kIo, "Порт " + std::to_string(target.value().port) +
                                     " занят или недоступен: " + listener.error());

  Receiver receiver{std::move(listener).value(), std::move(target).value(), std::string(state),
                    std::move(emit), std::move(options)};
  try {
    ++running();
    return std::thread(run, std::move(receiver));
  } catch (const std::system_error&) {
    (void)std::fputs("failed to spawn thread\n", stderr);  // aborting either way
    std::abort();
  }
}

}  // namespace

Result<void> begin_loopback(std::string_view redirect_uri, std::string_view state,
                            EmitFunction emit, ReceiverOptions options) {
  auto thread = start_receiver(redirect_uri, state, std::move(emit), std::move(options));
  if (!thread) return thread.failure();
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
                                      std::string_view state, EmitFunction emit,
                                      ReceiverOptions options) {
  std::lock_guard lock(mutex_);
  // The earlier receiver is gone, and its port free, before the new one binds.
  if (auto it = running_.find(owner); it != running_.end()) {
    stop_and_join(it->second);
    running_.erase(it);
  }
  auto control = std::make_shared<ReceiverControl>();
  options.control = control;
  auto thread = start_receiver(redirect_uri, state, std::move(emit), std::move(options));
  if (!thread) return thread.failure();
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
