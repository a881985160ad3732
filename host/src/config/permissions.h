#pragma once

// Names of the permission sets that the capability grants. Each registered command names the one
// set that grants it; the dispatcher refuses a command whose set the sender does not hold.

#include <string_view>

namespace zentrova::config::permission {

/// The host's own commands: app_ready, haptic_feedback, read_file_base64, oauth_begin_loopback,
/// oauth_cancel_loopback.
inline constexpr std::string_view kDesktopCommands = "allow-desktop-commands";
/// Window queries and the actions close, minimize, maximize, toggle maximize, start dragging,
/// set size, set fullscreen (window.*).
inline constexpr std::string_view kWindow = "window:default";
/// Application identity: name, version, identifier (app.*).
inline constexpr std::string_view kApp = "app:default";
/// Key-value store (store.*).
inline constexpr std::string_view kStore = "store:default";
/// Native HTTP client (http.*), limited by the HTTP scope.
inline constexpr std::string_view kHttp = "http:default";
/// File and message dialogs (dialog.*).
inline constexpr std::string_view kDialog = "dialog:default";
/// System opener (opener.*), limited by the opener scope.
inline constexpr std::string_view kOpener = "opener:default";
/// Operating-system information (os.*).
inline constexpr std::string_view kOs = "os:default";
/// Deep links: get the current URLs (deep_link.*).
inline constexpr std::string_view kDeepLink = "deep-link:default";
/// Desktop notifications (notification.*); granted to the main window only.
inline constexpr std::string_view kNotification = "notification:default";

}  // namespace zentrova::config::permission
