#pragma once

// One instance per user. The first process to start becomes the primary and listens for later
// starts; a later process forwards its working directory and arguments to the primary and ends.
// Runs before the display is opened, so a forwarding process never touches it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"

namespace zentrova::platform {

/// What a later start hands to the primary.
struct Launch {
  std::string working_directory;
  /// The full argument list, program path first.
  std::vector<std::string> argv;
};

/// Held by the primary for its whole life; releasing it lets the next start become primary.
class PrimaryInstance {
 public:
  PrimaryInstance() = default;
  PrimaryInstance(const PrimaryInstance&) = delete;
  PrimaryInstance& operator=(const PrimaryInstance&) = delete;
  PrimaryInstance(PrimaryInstance&&) = delete;
  PrimaryInstance& operator=(PrimaryInstance&&) = delete;
  virtual ~PrimaryInstance() = default;

  /// Starts receiving later starts on the main loop; `on_launch` runs on the main thread once per
  /// forwarded start, before that start is told it may end.
  virtual void serve(std::function<void(Launch)> on_launch) = 0;
};

/// Claims the instance named `name` (the bundle identifier) for the current user. Returns the
/// primary's handle, or nullptr after `self` was forwarded to the running primary (the caller
/// then ends with exit code 0). An error means neither could be done.
Result<std::unique_ptr<PrimaryInstance>> claim_single_instance(const std::string& name,
                                                               const Launch& self);

}  // namespace zentrova::platform
