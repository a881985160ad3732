#pragma once

// The GTK main thread owns every window and web view and runs every command handler. Worker
// threads (HTTP transfers, the loopback receiver, timers) hand their results back through this one
// function.

#include <functional>

namespace zentrova {

/// Runs `task` on the main thread's event loop (the default GLib main context). Safe to call from
/// any thread, the main thread included: the task always runs later, never inside this call, so a
/// caller holding a lock or sitting inside a signal handler is never re-entered. Tasks posted from
/// one thread run in the order they were posted. Tasks still queued when the loop ends are dropped.
void post_to_main_thread(std::function<void()> task);

/// Same, but runs `task` on the main thread after `delay_ms` milliseconds.
void post_to_main_thread_after(unsigned delay_ms, std::function<void()> task);

}  // namespace zentrova
