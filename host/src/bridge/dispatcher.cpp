/*
 * Takes one page message through its checks to one answer. dispatch() sends the early refusals
 * straight through the caller's reply; once the arguments pass, it moves that reply into a
 * ReplyState shared by each copy the handler gets. The first copy called empties the state, and
 * the answer then runs in place or as a job posted to the main thread.
 */
#include "bridge/dispatcher.h"

#include <glib.h>

#include <exception>
#include <memory>
#include <mutex>
#include <utility>

#include "bridge/arg_validation.h"
#include "common/main_thread.h"

namespace zentrova::bridge {
namespace {

// Shared by the copies of one reply; the last copy to go rejects an invoke nobody answered.
class ReplyState {
 public:
  ReplyState(std::string command, Reply reply)
      : command_(std::move(command)), reply_(std::move(reply)) {}
  ReplyState(const ReplyState&) = delete;
  ReplyState& operator=(const ReplyState&) = delete;
  ReplyState(ReplyState&&) = delete;
  ReplyState& operator=(ReplyState&&) = delete;
  // Runs when the last shared copy is dropped, on whichever thread drops it; deliver() picks the
  // right thread from there. After an answer reply_ is empty and nothing is sent.
  ~ReplyState() {
    if (Reply pending = take()) {
      deliver(std::move(pending), error("host command " + command_ + " ended without an answer"));
    }
  }

  void answer(Result<Json> result) {
    if (Reply pending = take()) deliver(std::move(pending), std::move(result));
  }

 private:
  // The exchange under the lock leaves reply_ empty, so of two threads answering at once one gets
  // the callable and the other an empty one. The callable runs after the lock is released.
  Reply take() {
    std::lock_guard lock(mutex_);
    return std::exchange(reply_, nullptr);
  }

  static void deliver(Reply reply, Result<Json> result) {
    // On the main thread (it owns the default context while the loop runs), or with no loop
    // running at all, answer now; a worker thread hands the answer over instead.
    GMainContext* main_context = g_main_context_default();
    if (g_main_context_acquire(main_context) != FALSE) {
      reply(std::move(result));
      // Acquiring counts, so each success needs its release. Otherwise a thread that answered with
      // no loop running would keep the context, and a loop on another thread could not take it.
      g_main_context_release(main_context);
      return;
    }
    post_to_main_thread([reply = std::move(reply), result = std::move(result)]() mutable {
      reply(std::move(result));
    });
  }

  std::string command_;
  std::mutex mutex_;
  Reply reply_;
};

}  // namespace

Reply one_shot_reply(std::string command, Reply reply) {
  auto state = std::make_shared<ReplyState>(std::move(command), std::move(reply));
  return [state](Result<Json> result) { state->answer(std::move(result)); };
}

Dispatcher::Dispatcher(const CommandRegistry& registry, const config::AppConfig& config)
    : registry_(registry), config_(config) {}

bool Dispatcher::allowed(const Command& command, const CommandContext& context) const {
  return config_.capability.applies_to(context.window_label) &&
         config_.is_app_url(context.page_url) &&
         config_.capability.grants(command.permission, context.window_label);
}

void Dispatcher::dispatch(const Json& message, const CommandContext& context, Reply reply) const {
  const auto cmd = message.is_object() ? message.find("cmd") : message.end();
  if (!message.is_object() || cmd == message.end() || !cmd->is_string() ||
      cmd->get_ref<const std::string&>().empty()) {
    reply(error(ErrorCode::kInvalidArgs,
                "malformed host message: expected an object with a command name in \"cmd\""));
    return;
  }
  // Refers into message, which may be gone when a late answer comes; one_shot_reply() therefore
  // takes its own copy.
  const auto& name = cmd->get_ref<const std::string&>();
  const Command* command = registry_.find(name);
  if (command == nullptr) {
    reply(error(ErrorCode::kNotFound, "Command " + name + " not found"));
    return;
  }
  if (!allowed(*command, context)) {
    reply(error(ErrorCode::kNotPermitted, "Command " + name + " not allowed by ACL"));
    return;
  }
  const auto args_it = message.find("args");
  // A missing or null "args" counts as an empty object, so {"cmd": "app_ready"} passes validation
  // like a call with "args": {}.
  const Json args = args_it == message.end() || args_it->is_null() ? Json::object() : *args_it;
  if (Result<void> valid = validate_args(*command, args); !valid) {
    reply(valid.failure());
    return;
  }
  Reply once = one_shot_reply(name, std::move(reply));
  try {
    // The local copy in once lets the catch block answer after a throw; if the handler had already
    // answered, that second call does nothing.
    command->handler(args, context, once);
  } catch (const std::exception& failure) {
    // A handler bug must not take the host down; the page sees what happened.
    once(error("host command " + name + " failed: " + failure.what()));
  }
}

}  // namespace zentrova::bridge
