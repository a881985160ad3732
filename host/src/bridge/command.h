#pragma once

// The command registry: what a page may invoke, who grants it, which arguments it takes, and the
// handler that answers. The dispatcher (bridge/dispatcher.h) looks a command up, checks the sender
// and its permission, validates the arguments, and only then calls the handler.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace zentrova::bridge {

using Json = nlohmann::json;

/// Who sent an invoke.
struct CommandContext {
  /// Label of the window whose web view sent it ("main", "splashscreen").
  std::string window_label;
  /// The top-level page URL of that web view at the time of the invoke.
  std::string page_url;
};

/// The one-shot answer to an invoke: a JSON result resolves the page's promise, an Error rejects it
/// with the error text unchanged. Call it exactly once, on the main thread (a worker thread goes
/// through post_to_main_thread first). It may be called inside the handler or any time later; a
/// second call is ignored, and a Reply dropped without being called rejects the invoke.
using Reply = std::function<void(Result<Json>)>;

/// JSON types an argument may be required to have.
enum class ArgType { kString, kNumber, kInteger, kBoolean, kObject, kArray, kAny };

/// One argument key of a command.
struct ArgSpec {
  std::string key;
  ArgType type = ArgType::kAny;
  /// An optional argument may be absent or null; a required one must be present and not null.
  bool required = true;
};

/// Handles an invoke. `args` is the page's argument object, already checked against the specs
/// (keys not listed in the specs pass through untouched). Runs on the main thread.
using Handler = std::function<void(const Json& args, const CommandContext& context, Reply reply)>;

struct Command {
  /// Exact name the page invokes ("read_file_base64", "store.get").
  std::string name;
  /// The permission set that grants this command (config/permissions.h).
  std::string permission;
  std::vector<ArgSpec> args;
  Handler handler;
};

/// All commands the host answers. Filled once at start on the main thread, read-only afterwards.
class CommandRegistry {
 public:
  /// Adds a command; refuses a name that is already taken or a command without a handler.
  Result<void> add(Command command);
  /// The command of that exact name, or nullptr.
  [[nodiscard]] const Command* find(std::string_view name) const;
  [[nodiscard]] std::vector<std::string> names() const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

/// Delivers host events to the pages.
class EventEmitter {
 public:
  EventEmitter() = default;
  EventEmitter(const EventEmitter&) = delete;
  EventEmitter& operator=(const EventEmitter&) = delete;
  EventEmitter(EventEmitter&&) = delete;
  EventEmitter& operator=(EventEmitter&&) = delete;
  virtual ~EventEmitter() = default;

  /// Emits `event` with `payload` to every listener of that name in every window. Callable from
  /// any thread; delivery is asynchronous, in emission order for events emitted by one thread.
  virtual void emit(std::string_view event, const Json& payload) = 0;
};

}  // namespace zentrova::bridge
