#pragma once

// Builds the runtime configuration once at start on a worker thread with an 8 MiB stack, and
// waits for it.

#include <functional>

#include "common/result.h"

namespace zentrova::app {

/// Fatal text when the worker thread cannot be created.
inline constexpr std::string_view kWorkerThreadFailure = "unable to create thread with 8MiB stack";

/// Runs `build` on a new thread with an 8 MiB stack and returns its result. Returns
/// kWorkerThreadFailure as the error when the thread cannot be created.
Result<void> run_on_config_worker(const std::function<Result<void>()>& build);

}  // namespace zentrova::app
