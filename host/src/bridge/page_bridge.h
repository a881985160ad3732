#pragma once

// Connects the web views to the dispatcher and delivers events to them. Each web view gets its
// own user content manager, so a message always arrives tagged with the window that sent it.

#include <webkit2/webkit2.h>

#include <list>
#include <string>

#include "bridge/command.h"
#include "bridge/dispatcher.h"
#include "common/gobject_ptr.h"
#include "config/app_config.h"

namespace zentrova::bridge {

class PageBridge final : public EventEmitter {
 public:
  /// Both must outlive the bridge. The bridge must outlive the main loop.
  PageBridge(const Dispatcher& dispatcher, const config::AppConfig& config);
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;
  PageBridge(PageBridge&&) = delete;
  PageBridge& operator=(PageBridge&&) = delete;
  ~PageBridge() override;

  /// A content manager for the web view of `window_label`: the page script at document start
  /// (top frame of app pages only) and the message handler. Pass it to the web view, then call
  /// attach() with that view.
  GObjectPtr<WebKitUserContentManager> content_manager_for(const std::string& window_label);

  /// Starts answering messages of `view` and delivering events to it, until it is destroyed.
  void attach(const std::string& window_label, WebKitWebView* view);

  void emit(std::string_view event, const Json& payload) override;

 private:
  struct View {
    PageBridge* owner = nullptr;
    std::string label;
    WebKitWebView* web_view = nullptr;  // not owned; cleared on "destroy"
  };

  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer user_data);
  static void on_destroy(GtkWidget* widget, gpointer user_data);
  void deliver(const std::string& script);

  const Dispatcher& dispatcher_;
  const config::AppConfig& config_;
  std::string dispatcher_name_;
  // A list keeps the addresses handed to signal handlers stable.
  std::list<View> views_;
};

}  // namespace zentrova::bridge
