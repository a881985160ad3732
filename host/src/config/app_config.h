#pragma once

// The host's configuration, fixed at build time: identity, the window table, the content-security
// policy, the capability, the HTTP and opener scopes and the deep-link scheme. Built once at start
// and immutable afterwards.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace zentrova::config {

struct Identity {
  std::string product_name;
  std::string version;
  /// Names the single-instance socket, the per-user data folder and the desktop entry.
  std::string identifier;
};

struct Size {
  int width = 0;
  int height = 0;
};

/// One row of the window table. Sizes are logical pixels.
struct WindowConfig {
  std::string label;
  /// Page of the embedded resources, without the leading "/" ("index.html").
  std::string page;
  std::string title;
  Size size;
  std::optional<Size> min_size;
  bool visible = true;
  bool centered = false;
  bool resizable = true;
  bool decorations = true;
  bool transparent = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool shadow = true;
  bool focus = true;
  bool drag_drop = true;
};

/// The single grant of host operations: which windows hold it and which permission sets it names.
/// Only pages served from the embedded resources ever hold it.
struct Capability {
  std::vector<std::string> windows;
  std::vector<std::string> permissions;
  /// Permissions held by some of the windows only: permission -> the windows that hold it.
  std::map<std::string, std::vector<std::string>, std::less<>> window_limits;

  [[nodiscard]] bool applies_to(std::string_view window_label) const;
  [[nodiscard]] bool grants(std::string_view permission) const;
  /// Whether the window of that label holds `permission` (listed, and not limited to others).
  [[nodiscard]] bool grants(std::string_view permission, std::string_view window_label) const;
};

struct AppConfig {
  Identity identity;
  std::vector<WindowConfig> windows;
  /// The content-security policy of every embedded page, before the per-page script hashes.
  std::string csp;
  Capability capability;
  /// URL patterns the native HTTP client may request ("**" matches any rest of the URL).
  std::vector<std::string> http_scope;
  /// URL patterns the system opener may open ("*" matches any rest of the URL).
  std::vector<std::string> opener_scope;
  /// URL schemes that the operating system routes to the application ("zentrova").
  std::vector<std::string> deep_link_schemes;
  /// Scheme and origin under which the web views load the embedded resources.
  std::string app_scheme;
  std::string app_origin;
  /// "local" or "production".
  std::string profile;

  [[nodiscard]] const WindowConfig* window(std::string_view label) const;
  /// URL of an embedded page in the web views ("zentrova-app://localhost/index.html").
  [[nodiscard]] std::string page_url(std::string_view page) const;
  /// Whether `url` is served from the embedded resources (same scheme and host).
  [[nodiscard]] bool is_app_url(std::string_view url) const;
};

/// Window labels of the table.
inline constexpr std::string_view kSplashWindow = "splashscreen";
inline constexpr std::string_view kMainWindow = "main";

/// The policy exactly as the hosted product uses it.
extern const std::string_view kProductionCsp;

/// The policy of a profile: kProductionCsp in every profile today (the local profile needs nothing
/// more: connect-src allows the local platform as a loopback origin, and pictures reach the page
/// through the host). Kept per profile so that a profile can widen it again.
std::string csp_for_profile(std::string_view profile);

/// The configuration of this build (profile chosen by CMake).
Result<AppConfig> build_app_config();

}  // namespace zentrova::config
