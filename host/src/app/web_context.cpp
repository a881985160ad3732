#include "app/web_context.h"

#include <memory>
#include <utility>

#include "platform/linux/app_scheme_webkit.h"
#include "resources/app_scheme.h"

namespace zentrova::app {
namespace {

struct AutomationState {
  std::function<WebKitWebView*(bool first)> view;
  bool first = true;
  std::string name;
  std::string version;
};

WebKitWebView* on_create_web_view(WebKitAutomationSession* /*session*/, gpointer data) {
  // The session drives the existing main view, which stays hidden until the hand-over shows it.
  auto& state = *static_cast<AutomationState*>(data);
  return state.view(std::exchange(state.first, false));
}

void on_automation_started(WebKitWebContext* /*context*/, WebKitAutomationSession* session,
                           gpointer data) {
  auto& state = *static_cast<AutomationState*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, state.name.c_str());
  guint64 major = 0;
  guint64 minor = 0;
  guint64 micro = 0;
  // A version with fewer parts leaves the missing ones at 0, so the count read is not needed.
  // NOLINTNEXTLINE(cert-err34-c)
  (void)sscanf(state.version.c_str(), "%lu.%lu.%lu", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

void free_automation_state(gpointer data, GClosure* /*closure*/) {
  delete static_cast<AutomationState*>(data);
}

}  // namespace

GObjectPtr<WebKitWebContext> create_web_context(const config::AppConfig& config,
                                                resources::AssetServer& server,
                                                WebContextOptions options) {
  const std::string data_dir = (options.data_dir / "webview").string();
  const std::string cache_dir = options.cache_dir.string();
  auto data_manager = adopt(webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
  auto context = adopt(webkit_web_context_new_with_website_data_manager(data_manager.get()));
  // One application document per window, never a navigation back to an earlier document: the
  // document viewer's cache model keeps no page cache and only a small memory cache.
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  platform::register_app_scheme(context.get(), config.app_scheme, [&server](std::string_view path) {
    return resources::answer_app_request(server, path);
  });
  if (options.automation) {
    webkit_web_context_set_automation_allowed(context.get(), TRUE);
    auto* state = new AutomationState{.view = std::move(options.automation_view),
                                      .first = true,
                                      .name = "zentrova",
                                      .version = config.identity.version};
    g_signal_connect_data(context.get(), "automation-started", G_CALLBACK(on_automation_started),
                          state, free_automation_state, GConnectFlags{});
  }
  return context;
}

}  // namespace zentrova::app
