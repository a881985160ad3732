#pragma once

// The script injected at document start into the top frame of every app page. It defines the
// frozen `window.__ZENTROVA_HOST__ = {invoke, listen}` that ui/host/bridge.ts relies on, a private
// event dispatcher the host calls to deliver events, and the opener's link-click rule.

#include <string>
#include <string_view>

#include "bridge/command.h"

namespace zentrova::bridge {

/// Name of the script message handler the page posts invokes to.
inline constexpr std::string_view kMessageHandlerName = "zentrova";

/// The document-start script, as a JavaScript function expression that the web engine calls with
/// its message channel (see platform::WebEngineOptions::page_script). `dispatcher_name` is the
/// hidden window property through which the host delivers events; the host picks it at random so
/// that page code cannot rely on it.
std::string page_script(std::string_view dispatcher_name);

/// JavaScript that delivers one event through the dispatcher (a no-op on pages without it).
std::string event_delivery_script(std::string_view dispatcher_name, std::string_view event,
                                  const Json& payload);

/// The answer envelope the page script turns into a resolved or rejected promise; an envelope
/// (rather than the message handler's own error path) keeps the rejection text exactly as given,
/// with the failure's kind beside it ("code": "not_permitted", ...).
Json reply_envelope(const Result<Json>& result);

}  // namespace zentrova::bridge
