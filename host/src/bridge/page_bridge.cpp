#include "bridge/page_bridge.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "bridge/page_script.h"
#include "common/main_thread.h"

namespace zentrova::bridge {
namespace {

// String answers from this length on skip the JSON text (see PendingReply::send_text).
constexpr size_t kLongTextBytes = size_t{64} * 1024;

// Owns one reference of a pending message reply and the JavaScript context it answers into.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(retain(context)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  PendingReply(PendingReply&&) = delete;
  PendingReply& operator=(PendingReply&&) = delete;
  ~PendingReply() { webkit_script_message_reply_unref(reply_); }

  void send(const Result<Json>& result) {
    if (result.ok() && is_long_ascii(result.value())) {
      send_text(result.value().get_ref<const std::string&>());
      return;
    }
    const std::string text =
        reply_envelope(result).dump(-1, ' ', false, Json::error_handler_t::replace);
    auto value = adopt(jsc_value_new_from_json(context_.get(), text.c_str()));
    webkit_script_message_reply_return_value(reply_, value.get());
  }

 private:
  // A long text (a file's Base64) becomes a JavaScript string at once: written out as JSON and
  // parsed back it would take several times as long, all of it on the main thread.
  static bool is_long_ascii(const Json& value) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    // Plain ASCII only: any other text keeps the JSON road, which mends broken UTF-8.
    return text.size() >= kLongTextBytes && std::all_of(text.begin(), text.end(), [](char c) {
             return (static_cast<unsigned char>(c) & 0x80U) == 0;
           });
  }

  // The same envelope as reply_envelope() gives for a successful result: {"ok": true, "value"}.
  void send_text(const std::string& text) {
    auto envelope = adopt(jsc_value_new_object(context_.get(), nullptr, nullptr));
    auto ok = adopt(jsc_value_new_boolean(context_.get(), TRUE));
    jsc_value_object_set_property(envelope.get(), "ok", ok.get());
    GBytesPtr bytes(g_bytes_new_static(text.data(), text.size()));
    auto value = adopt(jsc_value_new_string_from_bytes(context_.get(), bytes.get()));
    jsc_value_object_set_property(envelope.get(), "value", value.get());
    webkit_script_message_reply_return_value(reply_, envelope.get());
  }

  WebKitScriptMessageReply* reply_;
  GObjectPtr<JSCContext> context_;
};

std::string random_dispatcher_name() {
  GCharPtr uuid(g_uuid_string_random());
  std::string name = "__zentrova_events_";
  for (const char* c = uuid.get(); *c != '\0'; ++c) {
    if (*c != '-') name += *c;
  }
  return name;
}

}  // namespace

PageBridge::PageBridge(const Dispatcher& dispatcher, const config::AppConfig& config)
    : dispatcher_(dispatcher), config_(config), dispatcher_name_(random_dispatcher_name()) {}

PageBridge::~PageBridge() {
  for (View& view : views_) {
    if (view.web_view != nullptr) {
      g_signal_handlers_disconnect_by_data(view.web_view, &view);
    }
  }
}

GObjectPtr<WebKitUserContentManager> PageBridge::content_manager_for(
    const std::string& window_label) {
  View& view = views_.emplace_back(View{.owner = this, .label = window_label});
  auto manager = adopt(webkit_user_content_manager_new());
  const std::string allowed_pattern = config_.app_scheme + "://*/*";
  const std::array<const gchar*, 2> allow_list = {allowed_pattern.c_str(), nullptr};
  const std::string script = page_script(dispatcher_name_);
  WebKitUserScript* user_script = webkit_user_script_new(
      script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list.data(), nullptr);
  webkit_user_content_manager_add_script(manager.get(), user_script);
  webkit_user_script_unref(user_script);
  const std::string handler(kMessageHandlerName);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager.get(),
                                                                         handler.c_str(), nullptr);
  const std::string signal = "script-message-with-reply-received::" + handler;
  g_signal_connect(manager.get(), signal.c_str(), G_CALLBACK(on_message), &view);
  return manager;
}

void PageBridge::attach(const std::string& window_label, WebKitWebView* web_view) {
  for (View& view : views_) {
    if (view.label == window_label && view.web_view == nullptr) {
      view.web_view = web_view;
      g_signal_connect(web_view, "destroy", G_CALLBACK(on_destroy), &view);
      return;
    }
  }
  g_warning("bridge: no content manager was made for window %s", window_label.c_str());
}

void PageBridge::on_destroy(GtkWidget* /*widget*/, gpointer user_data) {
  static_cast<View*>(user_data)->web_view = nullptr;
}

gboolean PageBridge::on_message(WebKitUserContentManager* /*manager*/, JSCValue* message,
                                WebKitScriptMessageReply* reply, gpointer user_data) {
  auto& view = *static_cast<View*>(user_data);
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
  Reply answer = [pending](const Result<Json>& result) { pending->send(result); };

  // The handler cannot tell which frame posted; the top-level URI is the only origin it sees.
  // Navigation policy keeps foreign frames out, so the top-level page is the sender.
  CommandContext context{.window_label = view.label};
  if (view.web_view != nullptr) {
    const gchar* uri = webkit_web_view_get_uri(view.web_view);
    context.page_url = uri != nullptr ? uri : "";
  }
  GCharPtr text(jsc_value_to_json(message, 0));
  Json parsed = text ? Json::parse(text.get(), nullptr, false) : Json();
  if (parsed.is_discarded()) parsed = Json();  // refused below as malformed
  view.owner->dispatcher_.dispatch(parsed, context, std::move(answer));
  return TRUE;
}

void PageBridge::emit(std::string_view event, const Json& payload) {
  std::string script = event_delivery_script(dispatcher_name_, event, payload);
  post_to_main_thread([this, script = std::move(script)] { deliver(script); });
}

void PageBridge::deliver(const std::string& script) {
  for (const View& view : views_) {
    if (view.web_view == nullptr) continue;
    const gchar* uri = webkit_web_view_get_uri(view.web_view);
    if (uri == nullptr || !config_.is_app_url(uri)) continue;
    webkit_web_view_evaluate_javascript(view.web_view, script.c_str(), -1, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
}

}  // namespace zentrova::bridge
