#pragma once

// The one entry point of page-to-host invokes. For each message it checks, in order: the message
// shape, that the command exists ("Command <name> not found"), that the sender holds the grant
// (" not allowed by ACL": only the configured windows, only pages served from the embedded
// resources, only commands of a granted permission set), the arguments, and then runs the handler.
// Every answer goes through one one-shot reply, so a handler can never answer twice.

#include "bridge/command.h"
#include "config/app_config.h"

namespace zentrova::bridge {

class Dispatcher {
 public:
  /// Both must outlive the dispatcher.
  Dispatcher(const CommandRegistry& registry, const config::AppConfig& config);

  /// Handles one message `{"cmd": name, "args": {...}}` from a page. Main thread only; `reply` is
  /// called exactly once, on the main thread, now or later.
  void dispatch(const Json& message, const CommandContext& context, Reply reply) const;

  /// The grant check alone: whether `context` may run `command`.
  [[nodiscard]] bool allowed(const Command& command, const CommandContext& context) const;

 private:
  const CommandRegistry& registry_;
  const config::AppConfig& config_;
};

/// Wraps `reply` so that only its first call counts, any call made off the main thread is moved
/// onto it, and dropping every copy without a call rejects with a text naming `command`.
Reply one_shot_reply(std::string command, Reply reply);

}  // namespace zentrova::bridge
