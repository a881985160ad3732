#include "config/app_config.h"

#include <algorithm>

#include "config/permissions.h"

namespace zentrova::config {

// One directive per line, so that each can change on its own. App pages need no frames, and must
// have none: the bridge's sender check sees only the top-level page, so a frame could reach the
// host in the page's name ("frame-src 'none'"). Agents may also run on this machine's loopback
// interface, on any port (a developer's own agent, added to the platform by its public URL), so
// connect-src names plain http: there and nowhere else. Pictures from elsewhere (agents' images,
// avatars, the profile picture) are fetched by the host's HTTP client and shown as blob: URLs, so
// the page loads none itself ("img-src" without any remote origin); nothing plays media.
const std::string_view kProductionCsp =
    "default-src 'self' ipc: http://ipc.localhost; "
    "script-src 'self' 'unsafe-inline' 'unsafe-eval' blob:; "
    "style-src 'self' 'unsafe-inline'; "
    "connect-src 'self' https: wss: ipc: http://ipc.localhost http://127.0.0.1:* "
    "http://localhost:*; "
    "img-src 'self' data: blob:; "
    "media-src 'none'; "
    "font-src 'self' data:; "
    "worker-src 'self' blob:; "
    "object-src 'none'; "
    "frame-src 'none'; "
    "base-uri 'self'; "
    "form-action 'self'";

namespace {

#if defined(ZENTROVA_PROFILE_production)
constexpr std::string_view kBuildProfile = "production";
#else
constexpr std::string_view kBuildProfile = "local";
#endif

}  // namespace

bool Capability::applies_to(std::string_view window_label) const {
  return std::find(windows.begin(), windows.end(), window_label) != windows.end();
}

bool Capability::grants(std::string_view permission) const {
  return std::find(permissions.begin(), permissions.end(), permission) != permissions.end();
}

bool Capability::grants(std::string_view permission, std::string_view window_label) const {
  if (!grants(permission)) return false;
  auto limit = window_limits.find(permission);
  return limit == window_limits.end() ||
         std::find(limit->second.begin(), limit->second.end(), window_label) != limit->second.end();
}

const WindowConfig* AppConfig::window(std::string_view label) const {
  auto it = std::find_if(windows.begin(), windows.end(),
                         [&](const WindowConfig& w) { return w.label == label; });
  return it == windows.end() ? nullptr : &*it;
}

std::string AppConfig::page_url(std::string_view page) const {
  std::string url = app_origin + "/";
  url += page.starts_with('/') ? page.substr(1) : page;
  return url;
}

bool AppConfig::is_app_url(std::string_view url) const {
  // The origin must be followed by the path (or nothing): "zentrova-app://localhost.evil/" is not
  // ours.
  if (!url.starts_with(app_origin)) return false;
  std::string_view rest = url.substr(app_origin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

std::string csp_for_profile(std::string_view profile) {
  std::string policy(kProductionCsp);
  // connect-src allows the local platform already (a loopback origin), and pictures come through
  // the host, so the local profile's policy is the product's.
  (void)profile;
  return policy;
}

Result<AppConfig> build_app_config() {
  AppConfig config;
  config.identity = {
      .product_name = "Zentrova", .version = "0.1.0", .identifier = "com.miravel.zentrova"};

  WindowConfig splash;
  splash.label = std::string(kSplashWindow);
  splash.page = "splash.html";
  splash.title = "Zentrova";
  splash.size = {400, 400};
  splash.visible = true;
  splash.centered = true;
  splash.resizable = false;
  splash.decorations = false;
  splash.transparent = true;
  splash.always_on_top = true;
  splash.skip_taskbar = true;

  WindowConfig main;
  main.label = std::string(kMainWindow);
  main.page = "index.html";
  main.title = "Zentrova";
  main.size = {1000, 640};
  main.min_size = Size{720, 540};
  main.visible = false;

  config.windows = {splash, main};
  config.profile = std::string(kBuildProfile);
  config.csp = csp_for_profile(config.profile);

  config.capability.windows = {std::string(kMainWindow), std::string(kSplashWindow)};
  for (std::string_view p :
       {permission::kDesktopCommands, permission::kWindow, permission::kApp, permission::kStore,
        permission::kHttp, permission::kDialog, permission::kOpener, permission::kOs,
        permission::kDeepLink, permission::kNotification}) {
    config.capability.permissions.emplace_back(p);
  }
  // The splash screen has no business showing notifications.
  config.capability.window_limits.emplace(std::string(permission::kNotification),
                                          std::vector<std::string>{std::string(kMainWindow)});

  config.http_scope = {"http://**", "https://**"};
  config.opener_scope = {"mailto:*", "tel:*", "http://*", "https://*"};
  config.deep_link_schemes = {"zentrova"};
  config.app_scheme = "zentrova-app";
  config.app_origin = "zentrova-app://localhost";
  return config;
}

}  // namespace zentrova::config
