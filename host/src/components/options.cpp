/*
 * Turns the JSON arguments of the dialog and http.fetch commands into option structs, stopping at
 * the first key that does not fit, so a caller gets either a complete struct or one error. The
 * small readers at the top treat a missing key and an explicit null alike; the parsers then keep
 * the struct's own default or put in one of theirs. Both file dialogs go through one shared
 * parser, and the message dialogs share another that picks default labels by button set. Nothing
 * is kept between calls.
 */
#include "components/options.h"

#include "common/base64.h"
#include "components/url_scope.h"

namespace zentrova::components {
namespace {

// With "dialog.open", "title" and "expected a string" this gives: invalid args `title` for command
// `dialog.open`: expected a string.
Error invalid(std::string_view command, std::string_view key, std::string_view what) {
  return error(ErrorCode::kInvalidArgs, "invalid args `" + std::string(key) + "` for command `" +
                                            std::string(command) + "`: " + std::string(what));
}

// There are three outcomes: an error for a wrong type, an empty optional for a missing or null
// key, and the text otherwise. An empty string counts as given, so a caller's value_or default
// does not replace it: okLabel "" stays "", while okLabel null becomes the default. Callers must
// test the Result first and then the optional inside it.
Result<std::optional<std::string>> optional_string(std::string_view command, const Json& args,
                                                   std::string_view key) {
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) return invalid(command, key, "expected a string");
  return std::optional<std::string>(it->get<std::string>());
}

// Missing and null both read as false. The number 1 and the string "true" are refused, not
// converted.
Result<bool> optional_bool(std::string_view command, const Json& args, std::string_view key) {
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) return false;
  if (!it->is_boolean()) return invalid(command, key, "expected a boolean");
  return it->get<bool>();
}

// No filters at all is valid and gives an empty list. One bad entry refuses the whole list, so a
// dialog never opens with part of the filters the page asked for.
Result<std::vector<FileFilter>> parse_filters(std::string_view command, const Json& args) {
  std::vector<FileFilter> filters;
  auto it = args.find("filters");
  if (it == args.end() || it->is_null()) return filters;
  const char* shape = "expected a list of {name, extensions: [strings]}";
  if (!it->is_array()) return invalid(command, "filters", shape);
  for (const Json& entry : *it) {
    // The order of these tests matters: operator[] on a const Json must not be used with a key
    // that is absent, so contains() has to come first.
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
        !entry.contains("extensions") || !entry["extensions"].is_array())
      return invalid(command, "filters", shape);
    FileFilter filter{entry["name"].get<std::string>(), {}};
    for (const Json& extension : entry["extensions"]) {
      if (!extension.is_string()) return invalid(command, "filters", shape);
      // Leading dots are dropped, so ".png" and "png" both give "png", and ".tar.gz" gives
      // "tar.gz" with its inner dot kept. A lone "." ends up empty and is refused below, which is
      // why the emptiness test follows the stripping.
      std::string text = extension.get<std::string>();
      while (!text.empty() && text.front() == '.') text.erase(0, 1);
      if (text.empty() || text.find('/') != std::string::npos)
        return invalid(command, "filters", "an extension is empty or holds a \"/\"");
      filter.extensions.push_back(text);
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

// Reads the keys that opening and saving have in common. The command name is passed in so that an
// error names the command the page called. The default path is taken as plain text; whether it
// exists is not looked at here.
Result<FileDialogOptions> parse_file_dialog(std::string_view command, const Json& args) {
  FileDialogOptions options;
  auto title = optional_string(command, args, "title");
  if (!title) return title.failure();
  options.title = title.value();
  auto path = optional_string(command, args, "defaultPath");
  if (!path) return path.failure();
  options.default_path = path.value();
  auto filters = parse_filters(command, args);
  if (!filters) return filters.failure();
  options.filters = std::move(filters).value();
  return options;
}

// Accepts the characters an HTTP token may hold: visible ASCII without the separators listed
// below. "X-Trace" passes, while "X Trace" fails at the space (0x20) and "X:Trace" at the colon.
// The parameter is unsigned so that bytes from 0x80 up compare as large values and are refused by
// the upper bound.
bool is_token_char(unsigned char c) {
  if (c <= 0x20 || c >= 0x7F) return false;
  return std::string_view("()<>@,;:\\\"/[]?={}").find(static_cast<char>(c)) ==
         std::string_view::npos;
}

}  // namespace

Result<FileDialogOptions> parse_open_dialog(const Json& args) {
  constexpr std::string_view command = "dialog.open";
  // Checked before the other keys, so a request for folders gets this answer even if its filters
  // are malformed too. An explicit false passes.
  auto directory = optional_bool(command, args, "directory");
  if (!directory) return directory.failure();
  if (directory.value())
    return invalid(command, "directory", "choosing folders is not supported, only files");
  auto options = parse_file_dialog(command, args);
  if (!options) return options;
  auto multiple = optional_bool(command, args, "multiple");
  if (!multiple) return multiple.failure();
  options.value().multiple = multiple.value();
  return options;
}

Result<FileDialogOptions> parse_save_dialog(const Json& args) {
  return parse_file_dialog("dialog.save", args);
}

Result<MessageDialogOptions> parse_message_dialog(std::string_view command, const Json& args,
                                                  MessageButtons buttons) {
  MessageDialogOptions options;
  auto message = optional_string(command, args, "message");
  if (!message) return message.failure();
  // A missing or null message is an error, but an empty one is accepted.
  if (!message.value())
    return error(ErrorCode::kInvalidArgs,
                 "command " + std::string(command) + " missing required key message");
  options.message = *message.value();
  auto title = optional_string(command, args, "title");
  if (!title) return title.failure();
  options.title = title.value();
  auto kind = optional_string(command, args, "kind");
  if (!kind) return kind.failure();
  // Without a kind the struct keeps its own default. The comparison is exact, so "Warning" is
  // refused instead of being shown as some other kind.
  if (kind.value()) {
    if (*kind.value() == "info") {
      options.kind = MessageKind::kInfo;
    } else if (*kind.value() == "warning") {
      options.kind = MessageKind::kWarning;
    } else if (*kind.value() == "error") {
      options.kind = MessageKind::kError;
    } else {
      return invalid(command, "kind",
                     R"(expected "info", "warning" or "error", got ")" + *kind.value() + "\"");
    }
  }
  auto ok = optional_string(command, args, "okLabel");
  if (!ok) return ok.failure();
  auto cancel = optional_string(command, args, "cancelLabel");
  if (!cancel) return cancel.failure();
  // Both labels were type-checked above whatever the button set, so a cancelLabel of the wrong
  // type is an error even for kOk, where cancel_label is then left as the struct has it.
  switch (buttons) {
    case MessageButtons::kOk:
      options.ok_label = ok.value().value_or("OK");
      break;
    case MessageButtons::kYesNo:
      options.ok_label = ok.value().value_or("Yes");
      options.cancel_label = cancel.value().value_or("No");
      break;
    case MessageButtons::kOkCancel:
      options.ok_label = ok.value().value_or("OK");
      options.cancel_label = cancel.value().value_or("Cancel");
      break;
  }
  return options;
}

Result<net::HttpRequest> parse_fetch(const Json& args) {
  constexpr std::string_view command = "http.fetch";
  net::HttpRequest request;
  auto url = optional_string(command, args, "url");
  if (!url) return url.failure();
  if (!url.value())
    return error(ErrorCode::kInvalidArgs, "command http.fetch missing required key url");
  request.url = *url.value();
  auto method = optional_string(command, args, "method");
  if (!method) return method.failure();
  // The method is passed on as written, without changing its case. The test for an empty method is
  // needed because the character loop would accept a string with nothing to check.
  request.method = method.value().value_or("GET");
  if (request.method.empty()) return invalid(command, "method", "the method is empty");
  for (unsigned char c : request.method)
    if (!is_token_char(c)) return invalid(command, "method", "not a valid HTTP method");

  // Headers come as a list of pairs rather than an object, so their order and repeated names
  // survive into the request.
  if (auto it = args.find("headers"); it != args.end() && !it->is_null()) {
    const char* shape = "expected a list of [name, value] string pairs";
    if (!it->is_array()) return invalid(command, "headers", shape);
    for (const Json& pair : *it) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
        return invalid(command, "headers", shape);
      std::string name = pair[0].get<std::string>();
      // An empty value is allowed. The set of refused characters below is built with an explicit
      // length of 3, because a plain literal would end at its NUL and NUL bytes would then pass.
      std::string value = pair[1].get<std::string>();
      if (name.empty()) return invalid(command, "headers", "a header name is empty");
      for (unsigned char c : name)
        if (!is_token_char(c))
          return invalid(command, "headers", "the header name \"" + name + "\" is not a token");
      // A line break would start a header (or a request) of its own.
      if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return invalid(command, "headers",
                       "the value of header \"" + name + "\" holds a line break or NUL");
      request.headers.emplace_back(std::move(name), std::move(value));
    }
  }
  // JSON strings carry text, while a body may be any bytes, hence the Base64.
  if (auto it = args.find("body"); it != args.end() && !it->is_null()) {
    if (!it->is_string()) return invalid(command, "body", "expected Base64 text");
    auto bytes = base64_decode(it->get<std::string>());
    if (!bytes) return invalid(command, "body", "the body is not valid Base64 text");
    request.body = std::move(*bytes);
  }
  if (auto it = args.find("connectTimeoutMs"); it != args.end() && !it->is_null()) {
    if (!it->is_number() || it->get<double>() < 0)
      return invalid(command, "connectTimeoutMs", "expected a number of milliseconds, 0 or more");
    // Fractions are cut off: 1500.7 becomes 1500 and 0.5 becomes 0.
    request.connect_timeout_ms = static_cast<long>(it->get<double>());
  }
  if (auto it = args.find("maxRedirections"); it != args.end() && !it->is_null()) {
    // The test is on the JSON number's type, not its value, so 5 passes and 5.0 does not.
    if (!it->is_number_integer() || it->get<long>() < 0)
      return invalid(command, "maxRedirections", "expected a whole number, 0 or more");
    request.max_redirections = it->get<long>();
  }
  return request;
}

// The last argument is the wording that the shared scope check gets for the opener.
Result<void> check_opener_scope(const std::vector<std::string>& scope, std::string_view url) {
  return check_url_scope(scope, url, "the opener only opens");
}

}  // namespace zentrova::components
