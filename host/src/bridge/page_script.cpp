/*
 * Builds the text and JSON that pass between host and page. page_script() puts the dispatcher name
 * into a template that installs invoke, listen and the hidden dispatch function;
 * event_delivery_script() builds a call to that function, so both need the same name.
 * reply_envelope() makes the object that invoke unpacks into a resolved or rejected promise.
 */
#include "bridge/page_script.h"

namespace zentrova::bridge {
namespace {

// Placeholders are replaced by JSON string literals, so no value can break out of its quotes.
// The script is a function of the web engine's message channel: `post` sends one message to the
// host and gives a promise of its reply, or is null where the page has no channel.
constexpr std::string_view kTemplate = R"JS(((post) => {
  'use strict';
  if (typeof post !== 'function' || window.__ZENTROVA_HOST__) return;
  const clone = window.structuredClone;
  const listeners = new Map();

  // Arguments the message channel cannot carry (a function, a symbol, a DOM node) would leave the
  // promise pending for ever: they are refused here, at once, with the reason.
  const invoke = (cmd, args) => {
    let message;
    try {
      message = { cmd: String(cmd), args: clone(args === undefined ? {} : args) };
    } catch (error) {
      const reason = error && error.message ? error.message : String(error);
      return Promise.reject(new TypeError('The arguments of ' + String(cmd) + ' cannot be sent to the host: ' + reason));
    }
    let sent;
    try {
      sent = post(message);
    } catch (error) {
      return Promise.reject(error instanceof Error ? error : new Error(String(error)));
    }
    // A failure rejects with the host's text as the message and its kind as `code`.
    return sent.then((answer) => {
      if (answer && answer.ok === true) return answer.value === undefined ? null : answer.value;
      const error = new Error(answer && typeof answer.error === 'string' ? answer.error : 'host gave no answer');
      error.code = answer && typeof answer.code === 'string' ? answer.code : 'failed';
      throw error;
    });
  };

  const listen = (event, fn) => {
    if (typeof fn !== 'function') throw new TypeError('listen() needs a function');
    const name = String(event);
    let set = listeners.get(name);
    if (!set) listeners.set(name, (set = new Set()));
    const entry = (payload) => fn(payload);
    set.add(entry);
    return () => {
      set.delete(entry);
    };
  };

  const dispatch = (event, payload) => {
    const set = listeners.get(event);
    if (!set) return;
    for (const fn of [...set]) {
      try {
        fn(payload);
      } catch (error) {
        console.error('[host] listener of ' + event + ' failed:', error);
      }
    }
  };

  const fixed = { writable: false, configurable: false, enumerable: false };
  Object.defineProperty(window, '__ZENTROVA_HOST__', { ...fixed, value: Object.freeze({ invoke, listen }) });
  Object.defineProperty(window, @DISPATCHER@, { ...fixed, value: dispatch });

  // Links meant for a new window (target "_blank", or Ctrl/Shift held) with a web, mail or phone
  // URL open in the system's default handler instead of a web view.
  const external = new Set(['http:', 'https:', 'mailto:', 'tel:']);
  document.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!link) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(link.href, document.baseURI);
    } catch {
      return;
    }
    if (!external.has(url.protocol)) return;
    event.preventDefault();
    invoke('opener.open_url', { url: url.href }).catch((error) => {
      console.error('[host] opening ' + url.href + ' failed:', error);
    });
  });
})
)JS";

// Goes on after the inserted text, so a value that contains the placeholder is not expanded again
// and the loop ends: replacing "a" by "aa" in "aba" gives "aabaa". The searched text must not be
// empty, since an empty one matches at every position and the loop would not end.
void replace_all(std::string& text, std::string_view from, const std::string& to) {
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos)) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

}  // namespace

std::string page_script(std::string_view dispatcher_name) {
  std::string script(kTemplate);
  // The placeholder stands without quotes in the template; dump() adds them and escapes the name,
  // so d becomes "d", a complete JavaScript string.
  replace_all(script, "@DISPATCHER@", Json(std::string(dispatcher_name)).dump());
  return script;
}

// For the name d, the event e and the payload {"n":1} the result is: void (typeof window["d"] ===
// 'function' && window["d"]("e", {"n":1})); The typeof test skips pages where the template did not
// install the function, and void keeps the listener call's value out of the script's result.
// Broken UTF-8 in the payload is replaced instead of making dump() throw; the name and the event
// must be valid UTF-8.
std::string event_delivery_script(std::string_view dispatcher_name, std::string_view event,
                                  const Json& payload) {
  const std::string target = "window[" + Json(std::string(dispatcher_name)).dump() + "]";
  return "void (typeof " + target + " === 'function' && " + target + "(" +
         Json(std::string(event)).dump() + ", " +
         payload.dump(-1, ' ', false, Json::error_handler_t::replace) + "));";
}

// The page tests "ok" strictly against true and reads "value" only then, so a null value still
// resolves, as null. A command refused for lack of a grant gives "ok" false, "error" with the text
// "Command x not allowed by ACL" and "code" with the kind, which the page sets as the message and
// code of its Error.
Json reply_envelope(const Result<Json>& result) {
  if (result.ok()) return Json{{"ok", true}, {"value", result.value()}};
  return Json{
      {"ok", false}, {"error", result.error()}, {"code", error_code_name(result.failure().code)}};
}

}  // namespace zentrova::bridge
