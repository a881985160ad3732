#include "app/crash_recovery.h"

#include <memory>
#include <utility>

#include "common/gobject_ptr.h"

namespace zentrova::app {
namespace {

struct CrashWatch {
  GtkWindow* window = nullptr;
  std::string label;
  std::string page_url;
  RestartBudget budget;
};

void free_watch(gpointer data, GClosure* /*closure*/) {
  delete static_cast<CrashWatch*>(data);
}

void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  // The reference taken when the dialog was shown.
  const GObjectPtr<WebKitWebView> view = adopt(WEBKIT_WEB_VIEW(data));
  gtk_widget_destroy(GTK_WIDGET(dialog));
  if (response == GTK_RESPONSE_ACCEPT) webkit_web_view_reload(view.get());
}

// The budget is spent: the user decides whether to try once more.
void show_give_up_message(CrashWatch& watch, WebKitWebView* view) {
  GtkWidget* dialog = gtk_message_dialog_new(
      watch.window, static_cast<GtkDialogFlags>(GTK_DIALOG_DESTROY_WITH_PARENT), GTK_MESSAGE_ERROR,
      GTK_BUTTONS_NONE, "%s", "Окно Zentrova перестало работать");
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(dialog), "%s",
      "Страница этого окна несколько раз подряд завершилась сбоем. Можно загрузить её снова или "
      "перезапустить Zentrova.");
  gtk_window_set_title(GTK_WINDOW(dialog), "Zentrova");
  gtk_dialog_add_button(GTK_DIALOG(dialog), "Закрыть", GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), "Загрузить снова", GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), g_object_ref(view));
  watch.budget.reset();
  gtk_widget_show(dialog);
}

void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto& watch = *static_cast<CrashWatch*>(data);
  const std::string cause = termination_cause(reason);
  // The host ended it on purpose (the window is going away): nothing to recover.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
    g_message("window %s: %s", watch.label.c_str(), cause.c_str());
    return;
  }
  if (watch.budget.allow(RestartBudget::Clock::now())) {
    g_warning("window %s: %s; loading its page again", watch.label.c_str(), cause.c_str());
    webkit_web_view_load_uri(view, watch.page_url.c_str());
    return;
  }
  g_warning(
      "window %s: %s; it ended %d times within %lld s, so the page is not loaded again "
      "without the user",
      watch.label.c_str(), cause.c_str(), RestartBudget::kMaxRestarts + 1,
      static_cast<long long>(RestartBudget::kPeriod.count()));
  show_give_up_message(watch, view);
}

}  // namespace

bool RestartBudget::allow(Clock::time_point now) {
  while (!restarts_.empty() && now - restarts_.front() >= kPeriod) restarts_.pop_front();
  if (static_cast<int>(restarts_.size()) >= kMaxRestarts) return false;
  restarts_.push_back(now);
  return true;
}

std::string termination_cause(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "its web process crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "its web process was ended for using too much memory";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "its web process was ended by the host";
  }
  return "its web process ended for an unknown reason";
}

void recover_from_web_process_crashes(WebKitWebView* view, GtkWindow* window, std::string label,
                                      std::string page_url) {
  auto* watch = new CrashWatch{window, std::move(label), std::move(page_url), {}};
  g_signal_connect_data(view, "web-process-terminated", G_CALLBACK(on_terminated), watch,
                        free_watch, static_cast<GConnectFlags>(0));
}

}  // namespace zentrova::app
