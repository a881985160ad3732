// The web engine on WebKitGTK 4.1: one web context (its data folders, the app scheme, automation),
// GTK windows each holding one web view with its own user content manager, so that a message
// always arrives tagged with the window that sent it.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "common/gobject_ptr.h"
#include "platform/linux/app_scheme_webkit.h"
#include "platform/linux/image_gdk.h"
#include "platform/linux/native_handles.h"
#include "platform/linux/render_nodes.h"
#include "platform/linux/splash_underlay_gtk.h"
#include "platform/web_engine.h"

namespace zentrova::platform {
namespace {

// Owns one reference of a pending message reply and the JavaScript context it answers into.
class WebKitPageReply final : public PageReply {
 public:
  WebKitPageReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(retain(context)) {}
  WebKitPageReply(const WebKitPageReply&) = delete;
  WebKitPageReply& operator=(const WebKitPageReply&) = delete;
  WebKitPageReply(WebKitPageReply&&) = delete;
  WebKitPageReply& operator=(WebKitPageReply&&) = delete;
  ~WebKitPageReply() override { webkit_script_message_reply_unref(reply_); }

  void resolve_json(const std::string& json) override {
    auto value = adopt(jsc_value_new_from_json(context_.get(), json.c_str()));
    webkit_script_message_reply_return_value(reply_, value.get());
  }

  void resolve_ok_text(const std::string& text) override {
    auto envelope = adopt(jsc_value_new_object(context_.get(), nullptr, nullptr));
    auto ok = adopt(jsc_value_new_boolean(context_.get(), TRUE));
    jsc_value_object_set_property(envelope.get(), "ok", ok.get());
    GBytesPtr bytes(g_bytes_new_static(text.data(), text.size()));
    auto value = adopt(jsc_value_new_string_from_bytes(context_.get(), bytes.get()));
    jsc_value_object_set_property(envelope.get(), "value", value.get());
    webkit_script_message_reply_return_value(reply_, envelope.get());
  }

 private:
  WebKitScriptMessageReply* reply_;
  GObjectPtr<JSCContext> context_;
};

// What the engine's signal handlers share; they hold it weakly, so a signal arriving after the
// engine is gone does nothing.
struct Shared {
  WebEngineOptions options;
  bool automation_first = true;
};

// One window's view as its signal handlers see it; freed with the last of them.
struct ViewLink {
  std::weak_ptr<Shared> shared;
  std::string label;
  WebKitWebView* view = nullptr;  // not owned; cleared when the view is destroyed
  std::function<void()> on_destroyed;
  std::function<void(PageProcessEnd)> on_process_ended;
};
using ViewLinkPtr = std::shared_ptr<ViewLink>;

void free_link(gpointer data, GClosure* /*closure*/) {
  delete static_cast<ViewLinkPtr*>(data);
}

template <typename Handler>
void connect(gpointer instance, const char* signal, Handler handler, const ViewLinkPtr& link) {
  g_signal_connect_data(instance, signal, G_CALLBACK(handler), new ViewLinkPtr(link), free_link,
                        GConnectFlags{});
}

gboolean on_message(WebKitUserContentManager* /*manager*/, JSCValue* message,
                    WebKitScriptMessageReply* reply, gpointer data) {
  const ViewLink& link = **static_cast<ViewLinkPtr*>(data);
  auto shared = link.shared.lock();
  if (!shared || !shared->options.on_page_message) return FALSE;
  PageMessage page_message{.window_label = link.label, .page_url = {}, .json = {}};
  if (link.view != nullptr) {
    const gchar* uri = webkit_web_view_get_uri(link.view);
    page_message.page_url = uri != nullptr ? uri : "";
  }
  GCharPtr text(jsc_value_to_json(message, 0));
  if (text) page_message.json = text.get();
  shared->options.on_page_message(
      std::move(page_message),
      std::make_shared<WebKitPageReply>(reply, jsc_value_get_context(message)));
  return TRUE;
}

void on_view_destroyed(GtkWidget* /*view*/, gpointer data) {
  (*static_cast<ViewLinkPtr*>(data))->view = nullptr;
}

void on_window_destroyed(GtkWidget* /*window*/, gpointer data) {
  const ViewLink& link = **static_cast<ViewLinkPtr*>(data);
  if (link.on_destroyed) link.on_destroyed();
}

PageProcessEnd process_end_of(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return PageProcessEnd::kCrashed;
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return PageProcessEnd::kMemoryLimit;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return PageProcessEnd::kEndedByHost;
  }
  return PageProcessEnd::kCrashed;
}

void on_terminated(WebKitWebView* /*view*/, WebKitWebProcessTerminationReason reason,
                   gpointer data) {
  const ViewLink& link = **static_cast<ViewLinkPtr*>(data);
  if (link.on_process_ended) link.on_process_ended(process_end_of(reason));
}

gboolean on_web_view_close(WebKitWebView* view, gpointer /*data*/) {
  // window.close() in the page, or WebKitWebDriver ending its session.
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (GTK_IS_WINDOW(toplevel)) gtk_widget_destroy(toplevel);
  return TRUE;
}

gboolean on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;  // responses: WebKit's default handling
  }
  const ViewLink& link = **static_cast<ViewLinkPtr*>(data);
  auto shared = link.shared.lock();
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  const NavigationRequest request{
      .uri = uri != nullptr ? uri : "",
      .user_initiated = webkit_navigation_action_is_user_gesture(action) != FALSE &&
                        (new_window || webkit_navigation_action_get_navigation_type(action) ==
                                           WEBKIT_NAVIGATION_TYPE_LINK_CLICKED),
      .new_window = new_window};
  // Without a policy (the engine is gone) nothing loads.
  if (shared && shared->options.on_navigation && shared->options.on_navigation(request)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

WebKitWebView* on_create_automation_view(WebKitAutomationSession* /*session*/, gpointer data) {
  // The session drives the existing main view, which stays hidden until the hand-over shows it.
  auto shared = static_cast<std::weak_ptr<Shared>*>(data)->lock();
  if (!shared || !shared->options.automation_view) return nullptr;
  const bool first = std::exchange(shared->automation_first, false);
  return web_view_of(shared->options.automation_view(first));
}

void free_weak_shared(gpointer data, GClosure* /*closure*/) {
  delete static_cast<std::weak_ptr<Shared>*>(data);
}

void on_automation_started(WebKitWebContext* /*context*/, WebKitAutomationSession* session,
                           gpointer data) {
  auto shared = static_cast<std::weak_ptr<Shared>*>(data)->lock();
  if (!shared) return;
  const WebEngineOptions& options = shared->options;
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, options.application_name.c_str());
  guint64 major = 0;
  guint64 minor = 0;
  guint64 micro = 0;
  // A version with fewer parts leaves the missing ones at 0, so the count read is not needed.
  // NOLINTNEXTLINE(cert-err34-c)
  (void)sscanf(options.application_version.c_str(), "%lu.%lu.%lu", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect_data(session, "create-web-view", G_CALLBACK(on_create_automation_view),
                        new std::weak_ptr<Shared>(shared), free_weak_shared, GConnectFlags{});
}

// The page script called with WebKit's message channel: the handler registered under `channel`
// answers postMessage with a promise of the reply. The name goes in as a JSON string literal, so
// no name can break out of its quotes.
std::string with_message_channel(const std::string& page_script, const std::string& channel) {
  return "(" + page_script +
         ")((() => {\n"
         "  const handlers = window.webkit && window.webkit.messageHandlers;\n"
         "  const channel = handlers && handlers[" +
         nlohmann::json(channel).dump() +
         "];\n"
         "  return channel ? channel.postMessage.bind(channel) : null;\n"
         "})());\n";
}

// What the page is told before its own scripts run when it is painted without compositing: the
// engine then draws no backdrop filter, and the page draws its see-through surfaces solid.
constexpr const char* kNoBackdropFiltersScript =
    "Object.defineProperty(window, '__ZENTROVA_PAINTING__', "
    "{ value: Object.freeze({ backdropFilters: false }) });";

GObjectPtr<WebKitUserContentManager> content_manager(const WebEngineOptions& options,
                                                     const ViewLinkPtr& link,
                                                     bool without_compositing) {
  auto manager = adopt(webkit_user_content_manager_new());
  const std::string allowed_pattern = options.app_scheme + "://*/*";
  const std::array<const gchar*, 2> allow_list = {allowed_pattern.c_str(), nullptr};
  const std::string script = with_message_channel(options.page_script, options.channel);
  for (const char* source : {script.c_str(), without_compositing ? kNoBackdropFiltersScript : ""}) {
    if (*source == '\0') continue;
    WebKitUserScript* user_script = webkit_user_script_new(
        source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        allow_list.data(), nullptr);
    webkit_user_content_manager_add_script(manager.get(), user_script);
    webkit_user_script_unref(user_script);
  }
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager.get(), options.channel.c_str(), nullptr);
  const std::string signal = "script-message-with-reply-received::" + options.channel;
  connect(manager.get(), signal.c_str(), on_message, link);
  return manager;
}

void set_window_look(GtkWindow* window, const WebWindowSpec& spec) {
  gtk_window_set_title(window, spec.title.c_str());
  gtk_window_set_default_size(window, spec.size.width, spec.size.height);
  gtk_window_set_resizable(window, spec.resizable ? TRUE : FALSE);
  gtk_window_set_decorated(window, spec.decorations ? TRUE : FALSE);
  gtk_window_set_keep_above(window, spec.always_on_top ? TRUE : FALSE);
  gtk_window_set_skip_taskbar_hint(window, spec.skip_taskbar ? TRUE : FALSE);
  gtk_window_set_skip_pager_hint(window, spec.skip_taskbar ? TRUE : FALSE);
  gtk_window_set_focus_on_map(window, spec.focus_on_map ? TRUE : FALSE);
  if (spec.centered) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (spec.splash) gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_SPLASHSCREEN);
  if (spec.min_size) {
    GdkGeometry geometry{};
    geometry.min_width = spec.min_size->width;
    geometry.min_height = spec.min_size->height;
    gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  std::vector<GObjectPtr<GdkPixbuf>> icons;
  GList* icon_list = nullptr;
  for (const auto& bytes : spec.icons) {
    if (!bytes) continue;
    if (auto icon = decode_png(*bytes)) {
      icon_list = g_list_append(icon_list, icon.get());
      icons.push_back(std::move(icon));
    }
  }
  // The window takes its own references; the list and ours end here.
  if (icon_list != nullptr) gtk_window_set_icon_list(window, icon_list);
  g_list_free(icon_list);
  // The window shadow is drawn by the window manager on X11 and Wayland; the host has nothing to
  // switch.
}

class WebKitEngine final : public WebEngine {
 public:
  explicit WebKitEngine(WebEngineOptions options)
      : shared_(std::make_shared<Shared>(Shared{.options = std::move(options)})) {
    const WebEngineOptions& opts = shared_->options;
    const std::string data_dir = (opts.data_dir / "webview").string();
    const std::string cache_dir = opts.cache_dir.string();
    auto data_manager =
        adopt(webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                              "base-cache-directory", cache_dir.c_str(), nullptr));
    context_ = adopt(webkit_web_context_new_with_website_data_manager(data_manager.get()));
    // One application document per window, never a navigation back to an earlier document: the
    // document viewer's cache model keeps no page cache and only a small memory cache.
    webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // Compositing on a machine without a GPU runs OpenGL in software: the web process then loads
    // a software GL driver (tens of megabytes) and runs it for every frame, where the engine's own
    // painting needs neither. Under the web driver the engine's default stays: the driver's
    // screenshots wait for a composited frame and never answer without one.
    software_gl_ = !has_render_node() && !opts.automation;
    if (software_gl_)
      g_debug("web engine: no GPU render node, pages are painted without compositing");
    // The engine's own switch, which users set where a GPU driver misdraws, has the same effect.
    const char* switched_off = g_getenv("WEBKIT_DISABLE_COMPOSITING_MODE");
    without_compositing_ = software_gl_ || (switched_off != nullptr && *switched_off != '\0' &&
                                            g_strcmp0(switched_off, "0") != 0);
    register_app_scheme(context_.get(), opts.app_scheme, opts.answer_app_request);
    if (opts.automation) {
      webkit_web_context_set_automation_allowed(context_.get(), TRUE);
      g_signal_connect_data(context_.get(), "automation-started", G_CALLBACK(on_automation_started),
                            new std::weak_ptr<Shared>(shared_), free_weak_shared, GConnectFlags{});
    }
  }

  WebWindow create_window(const WebWindowSpec& spec) override {
    auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    set_window_look(window, spec);
    auto link = std::make_shared<ViewLink>(ViewLink{.shared = shared_,
                                                    .label = spec.label,
                                                    .view = nullptr,
                                                    .on_destroyed = spec.on_destroyed,
                                                    .on_process_ended = spec.on_process_ended});
    auto content = content_manager(shared_->options, link, without_compositing_);
    WebKitWebView* related = web_view_of(spec.related);
    auto* view = WEBKIT_WEB_VIEW(related != nullptr
                                     ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                                    "user-content-manager", content.get(), nullptr)
                                     : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                                    context_.get(), "user-content-manager",
                                                    content.get(), "is-controlled-by-automation",
                                                    spec.automated ? TRUE : FALSE, nullptr));
    link->view = view;
    // A transparent window needs an RGBA visual and a web view without a background of its own,
    // and only means something under a compositing manager: without one an RGBA window shows
    // black.
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
    const GdkRGBA clear{0, 0, 0, 0};
    if (spec.transparent && gdk_screen_is_composited(screen) != FALSE) {
      if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
        gtk_widget_set_visual(GTK_WIDGET(window), visual);
        gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
        webkit_web_view_set_background_color(view, &clear);
      }
    }
    // The splash shows the page's look from its first moment, painted natively under the view,
    // opaque or see-through alike: the page loads after the main window's, and its own pixels
    // (the same layout) cover the underlay once drawn.
    if (spec.splash_underlay) {
      paint_splash_underlay(window);
      // The web view draws its own background before the page's first frame; a clear one lets
      // the underlay show through until the page (whose background is opaque) has drawn.
      webkit_web_view_set_background_color(view, &clear);
    }
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_developer_extras(settings, spec.developer_extras ? TRUE : FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    if (software_gl_)
      webkit_settings_set_hardware_acceleration_policy(settings,
                                                       WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    connect(view, "decide-policy", on_decide_policy, link);
    connect(view, "web-process-terminated", on_terminated, link);
    connect(view, "destroy", on_view_destroyed, link);
    g_signal_connect(view, "close", G_CALLBACK(on_web_view_close), nullptr);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show(GTK_WIDGET(view));
    connect(window, "destroy", on_window_destroyed, link);
    return WebWindow{.window = native(window), .view = native(view)};
  }

 private:
  std::shared_ptr<Shared> shared_;
  GObjectPtr<WebKitWebContext> context_;
  bool software_gl_ = false;          // the engine is told to paint without compositing
  bool without_compositing_ = false;  // pages are painted without it, whoever decided so
};

}  // namespace

std::unique_ptr<WebEngine> make_web_engine(WebEngineOptions options) {
  return std::make_unique<WebKitEngine>(std::move(options));
}

void load_url(NativeWebView* view, const std::string& url) {
  webkit_web_view_load_uri(web_view_of(view), url.c_str());
}

void reload(NativeWebView* view) {
  webkit_web_view_reload(web_view_of(view));
}

std::string current_url(NativeWebView* view) {
  const gchar* uri = webkit_web_view_get_uri(web_view_of(view));
  return uri != nullptr ? uri : "";
}

void evaluate_script(NativeWebView* view, const std::string& script) {
  webkit_web_view_evaluate_javascript(web_view_of(view), script.c_str(), -1, nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace zentrova::platform
