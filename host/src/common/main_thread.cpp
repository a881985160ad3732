#include "common/main_thread.h"

#include <glib.h>

#include <memory>
#include <utility>

namespace zentrova {
namespace {

using Task = std::function<void()>;

gboolean run_task(gpointer data) {
  (*static_cast<Task*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) {
  delete static_cast<Task*>(data);
}

}  // namespace

void post_to_main_thread(std::function<void()> task) {
  // An idle source (rather than g_main_context_invoke) so that a call made on the main thread is
  // deferred too; G_PRIORITY_DEFAULT keeps it ahead of redraws and in posting order.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_task, new Task(std::move(task)), delete_task);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

void post_to_main_thread_after(unsigned delay_ms, std::function<void()> task) {
  GSource* source = g_timeout_source_new(delay_ms);
  g_source_set_callback(source, run_task, new Task(std::move(task)), delete_task);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

}  // namespace zentrova
