#pragma once

// The web engine and the windows that show its views: the one interface a backend on another web
// engine implements for the web-view shell. Portable code decides what each window is (its page,
// its look, its role), which navigations load, what the app scheme answers and what a page's
// message means; the engine only carries those decisions out. Main thread only. One
// implementation per platform (src/platform/<os>/web_engine_*.cpp).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_scheme.h"
#include "platform/window_control.h"
#include "platform/window_directory.h"

namespace zentrova::platform {

/// Answers one message of a page, exactly once.
class PageReply {
 public:
  PageReply() = default;
  PageReply(const PageReply&) = delete;
  PageReply& operator=(const PageReply&) = delete;
  PageReply(PageReply&&) = delete;
  PageReply& operator=(PageReply&&) = delete;
  virtual ~PageReply() = default;

  /// Resolves the page's promise with the value that the JSON text `json` describes.
  virtual void resolve_json(const std::string& json) = 0;
  /// Resolves it with {ok: true, value: text}, the text handed over as a string value of the page
  /// rather than written out as JSON and parsed back (for long texts).
  virtual void resolve_ok_text(const std::string& text) = 0;
};

/// One message a page posted to the host.
struct PageMessage {
  /// Label of the window whose view posted it.
  std::string window_label;
  /// The top-level URL of that view when the message arrived; the engine cannot tell which frame
  /// posted, so navigation policy keeps every foreign document out of the views.
  std::string page_url;
  /// The message as JSON text; empty when the engine could not write it out.
  std::string json;
};

using PageMessageHandler = std::function<void(PageMessage message, std::shared_ptr<PageReply>)>;

/// A navigation or new-window request of a view.
struct NavigationRequest {
  std::string uri;
  /// A link click or a new-window request made by the user.
  bool user_initiated = false;
  /// A request for a new window rather than a navigation of the view itself.
  bool new_window = false;
};

/// True lets the view load the request; false refuses it.
using NavigationHandler = std::function<bool(const NavigationRequest&)>;

/// Why a view's web process ended.
enum class PageProcessEnd { kCrashed, kMemoryLimit, kEndedByHost };

/// What one window is. Sizes are logical pixels.
struct WebWindowSpec {
  std::string label;
  std::string title;
  WindowSize size;
  std::optional<WindowSize> min_size;
  bool resizable = true;
  bool decorations = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool focus_on_map = true;
  bool centered = false;
  /// A see-through background where the desktop can draw one (a compositor runs).
  bool transparent = false;
  /// The window-manager role of a splash screen.
  bool splash = false;
  /// When set: the splash page's look painted under the view until the page's first frame.
  bool splash_underlay = false;
  /// The window icon at one or more sizes, each the bytes of a PNG file; none when empty.
  std::vector<std::shared_ptr<const std::string>> icons;
  /// Driven by the automation session (end-to-end tests).
  bool automated = false;
  /// The web inspector and similar tools (automation only).
  bool developer_extras = false;
  /// A view whose web process the new view shares; nullptr starts the engine's own.
  NativeWebView* related = nullptr;
  /// Called when the window is destroyed (closed by the user, by the page, or by the host).
  std::function<void()> on_destroyed;
  /// Called when the view's web process ends.
  std::function<void(PageProcessEnd)> on_process_ended;
};

/// The window and the view inside it.
struct WebWindow {
  NativeWindow* window = nullptr;
  NativeWebView* view = nullptr;
};

struct WebEngineOptions {
  /// Where the engine keeps web data (storage, cookies) and its cache.
  std::filesystem::path data_dir;
  std::filesystem::path cache_dir;
  /// The app's own scheme ("zentrova-app") and what answers it.
  std::string app_scheme;
  SchemeHandler answer_app_request;
  /// A JavaScript function expression, called at document start in the top frame of app-scheme
  /// pages only, with one argument: a function that posts a message to the channel `channel` and
  /// gives a promise of the host's reply (null where the page has no channel). How a page reaches
  /// the channel is the engine's own business; the script never names it.
  std::string page_script;
  std::string channel;
  PageMessageHandler on_page_message;
  NavigationHandler on_navigation;
  /// Automation (end-to-end tests): the session may drive views. `automation_view` gives the view a
  /// session asks for: the first request (the session's start) and later ones (new windows).
  bool automation = false;
  std::string application_name;
  std::string application_version;
  std::function<NativeWebView*(bool first)> automation_view;
};

class WebEngine {
 public:
  WebEngine() = default;
  WebEngine(const WebEngine&) = delete;
  WebEngine& operator=(const WebEngine&) = delete;
  WebEngine(WebEngine&&) = delete;
  WebEngine& operator=(WebEngine&&) = delete;
  virtual ~WebEngine() = default;

  /// A hidden window holding a new view with the page script and message channel; no page loaded.
  virtual WebWindow create_window(const WebWindowSpec& spec) = 0;
};

/// The platform's engine. Must outlive every window it creates.
std::unique_ptr<WebEngine> make_web_engine(WebEngineOptions options);

/// Starts loading `url` in `view` (its page runs even while the window is hidden).
void load_url(NativeWebView* view, const std::string& url);
/// Loads the view's current page again.
void reload(NativeWebView* view);
/// The view's top-level URL; empty before the first load.
std::string current_url(NativeWebView* view);
/// Runs `script` in the view's top frame; its result and failure are ignored.
void evaluate_script(NativeWebView* view, const std::string& script);

}  // namespace zentrova::platform
