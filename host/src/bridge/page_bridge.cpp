#include "bridge/page_bridge.h"

#include <glib.h>

#include <algorithm>
#include <utility>

#include "bridge/page_script.h"
#include "common/gobject_ptr.h"
#include "common/main_thread.h"

namespace zentrova::bridge {
namespace {

bool is_long_ascii(const Json& value) {
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  // Plain ASCII only: any other text keeps the JSON road, which mends broken UTF-8.
  return text.size() >= kLongTextBytes && std::all_of(text.begin(), text.end(), [](char c) {
           return (static_cast<unsigned char>(c) & 0x80U) == 0;
         });
}

std::string random_dispatcher_name() {
  GCharPtr uuid(g_uuid_string_random());
  std::string name = "__zentrova_events_";
  for (const char* c = uuid.get(); *c != '\0'; ++c) {
    if (*c != '-') name += *c;
  }
  return name;
}

}  // namespace

void send_reply(platform::PageReply& reply, const Result<Json>& result) {
  if (result.ok() && is_long_ascii(result.value())) {
    reply.resolve_ok_text(result.value().get_ref<const std::string&>());
    return;
  }
  reply.resolve_json(reply_envelope(result).dump(-1, ' ', false, Json::error_handler_t::replace));
}

PageBridge::PageBridge(const Dispatcher& dispatcher, const config::AppConfig& config)
    : dispatcher_(dispatcher), config_(config), dispatcher_name_(random_dispatcher_name()) {}

std::string PageBridge::page_script() const {
  return bridge::page_script(dispatcher_name_);
}

void PageBridge::on_message(const platform::PageMessage& message,
                            const std::shared_ptr<platform::PageReply>& reply) const {
  Reply answer = [reply](const Result<Json>& result) { send_reply(*reply, result); };
  // The engine cannot tell which frame posted; the top-level URL is the only origin it sees.
  // Navigation policy keeps foreign frames out, so the top-level page is the sender.
  const CommandContext context{.window_label = message.window_label, .page_url = message.page_url};
  Json parsed = message.json.empty() ? Json() : Json::parse(message.json, nullptr, false);
  if (parsed.is_discarded()) parsed = Json();  // refused by the dispatcher as malformed
  dispatcher_.dispatch(parsed, context, std::move(answer));
}

void PageBridge::attach(const std::string& window_label, platform::NativeWebView* view) {
  views_[window_label] = view;
}

void PageBridge::detach(const std::string& window_label) {
  views_.erase(window_label);
}

void PageBridge::emit(std::string_view event, const Json& payload) {
  std::string script = event_delivery_script(dispatcher_name_, event, payload);
  post_to_main_thread([this, script = std::move(script)] { deliver(script); });
}

void PageBridge::deliver(const std::string& script) const {
  for (const auto& [label, view] : views_) {
    if (!config_.is_app_url(platform::current_url(view))) continue;
    platform::evaluate_script(view, script);
  }
}

}  // namespace zentrova::bridge
