#pragma once

// Reading the facility commands' argument objects into plain structs. The dispatcher has already
// checked the top-level types; these functions check what lies inside (pairs, enums, ranges) and
// answer in the dispatcher's words ("invalid args `key` for command `name`: ...").

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "net/http_client.h"
#include "platform/dialogs.h"

namespace zentrova::components {

using Json = nlohmann::json;

using platform::FileDialogOptions;
using platform::FileFilter;
using platform::MessageDialogOptions;
using platform::MessageKind;

enum class MessageButtons { kOk, kYesNo, kOkCancel };

/// dialog.open: {title?, defaultPath?, filters?: [{name, extensions}], multiple?, directory?}.
/// Folders cannot be chosen: directory true is refused.
Result<FileDialogOptions> parse_open_dialog(const Json& args);
/// dialog.save: {title?, defaultPath?, filters?}.
Result<FileDialogOptions> parse_save_dialog(const Json& args);
/// dialog.message / ask / confirm: {message, title?, kind?: "info"|"warning"|"error", okLabel?,
/// cancelLabel?}. Default labels: "OK" (message), "Yes"/"No" (ask), "OK"/"Cancel" (confirm).
Result<MessageDialogOptions> parse_message_dialog(std::string_view command, const Json& args,
                                                  MessageButtons buttons);

/// http.fetch: {url, method?, headers?: [[name, value]...], body?: Base64, connectTimeoutMs?,
/// maxRedirections?}. Header names must be tokens and values free of line breaks.
Result<net::HttpRequest> parse_fetch(const Json& args);

/// The opener's URL scope: `url` must match one of the configured patterns (`scope`).
Result<void> check_opener_scope(const std::vector<std::string>& scope, std::string_view url);

}  // namespace zentrova::components
