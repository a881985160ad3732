#pragma once

// Connects the pages to the dispatcher and delivers events to them. The web engine hands over each
// message tagged with the window that sent it and that view's page URL (its page-message hook);
// the answer goes back in the envelope the page script turns into a resolved or rejected promise.

#include <map>
#include <memory>
#include <string>

#include "bridge/command.h"
#include "bridge/dispatcher.h"
#include "config/app_config.h"
#include "platform/web_engine.h"

namespace zentrova::bridge {

class PageBridge final : public EventEmitter {
 public:
  /// Both must outlive the bridge. The bridge must outlive the main loop.
  PageBridge(const Dispatcher& dispatcher, const config::AppConfig& config);
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;
  PageBridge(PageBridge&&) = delete;
  PageBridge& operator=(PageBridge&&) = delete;
  ~PageBridge() override = default;

  /// The document-start script of the app pages, with this bridge's hidden event dispatcher.
  [[nodiscard]] std::string page_script() const;

  /// The engine's page-message hook: runs the message through the dispatcher and answers it.
  void on_message(const platform::PageMessage& message,
                  const std::shared_ptr<platform::PageReply>& reply) const;

  /// Delivers events to the view of `window_label` from now on, until detach().
  void attach(const std::string& window_label, platform::NativeWebView* view);
  void detach(const std::string& window_label);

  void emit(std::string_view event, const Json& payload) override;

 private:
  void deliver(const std::string& script) const;

  const Dispatcher& dispatcher_;
  const config::AppConfig& config_;
  std::string dispatcher_name_;
  std::map<std::string, platform::NativeWebView*, std::less<>> views_;  // main thread only
};

/// Answers a page's invoke with `result`: the envelope {ok, value} or {ok: false, error} as JSON,
/// except a successful string of kLongTextBytes or more in plain ASCII (a file's Base64), which is
/// handed over as a string value: written out as JSON and parsed back it would take several times
/// as long, all of it on the main thread.
void send_reply(platform::PageReply& reply, const Result<Json>& result);

/// From this length on, a string answer skips the JSON text.
inline constexpr size_t kLongTextBytes = size_t{64} * 1024;

}  // namespace zentrova::bridge
