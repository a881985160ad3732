#pragma once

// URLs of the application's own scheme ("zentrova://...") arriving on a command line: the
// process's own at start, or one forwarded by a second instance.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/command.h"
#include "common/result.h"

namespace zentrova::app {

inline constexpr std::string_view kDeepLinkEvent = "deep-link://new-url";

/// The deep link of a command line (program path first): only when exactly one argument follows
/// the program path, it holds no space, control character or stray "%", and the host's URL parser
/// reads it as a URL of one of `schemes`. Returned unchanged; otherwise the reason it was dropped.
Result<std::string> deep_link_from_command_line(const std::vector<std::string>& argv,
                                                const std::vector<std::string>& schemes);

/// The same, without the reason.
std::optional<std::string> deep_link_from_args(const std::vector<std::string>& argv,
                                               const std::vector<std::string>& schemes);

class DeepLinks {
 public:
  /// `events` must outlive this object.
  DeepLinks(std::vector<std::string> schemes, bridge::EventEmitter& events);

  /// Applies the rule to a command line: on a match, the current URLs become that one URL and
  /// "deep-link://new-url" goes to every window with that list. Returns whether it matched.
  /// Any thread.
  bool handle_command_line(const std::vector<std::string>& argv);

  /// The current URLs (empty until a deep link arrives). Any thread.
  [[nodiscard]] std::vector<std::string> current() const;

 private:
  std::vector<std::string> schemes_;
  bridge::EventEmitter& events_;
  mutable std::mutex mutex_;
  std::vector<std::string> current_;
};

/// Registers deep_link.get_current (granted by the deep-link permission set).
Result<void> register_deep_link_commands(bridge::CommandRegistry& registry, DeepLinks& links);

}  // namespace zentrova::app
