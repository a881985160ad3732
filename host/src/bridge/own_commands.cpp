#include "bridge/own_commands.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "common/background_queue.h"
#include "common/base64.h"
#include "common/main_thread.h"
#include "config/permissions.h"
#include "loopback/receiver.h"
#include "platform/files.h"

namespace zentrova::bridge {
namespace {

struct ByteRange {
  uint64_t offset = 0;
  size_t length = 0;
};

bool given(const Json& args, const char* key) {
  return args.contains(key) && !args.at(key).is_null();
}

// A whole number of 0 or more (a page's JSON gives non-negative numbers as unsigned ones).
bool whole_non_negative(const Json& value) {
  return value.is_number_unsigned() || (value.is_number_integer() && value.get<int64_t>() >= 0);
}

// The part of the file that read_file_base64 is asked for: none (the whole file) unless "offset"
// or "length" is given; then from "offset" (0 by default) at most "length" bytes (to the end of
// the largest readable file by default).
Result<std::optional<ByteRange>> read_range_of(const Json& args) {
  if (!given(args, "offset") && !given(args, "length")) return std::optional<ByteRange>();
  ByteRange range{.offset = 0, .length = kMaxReadFileBytes};
  if (given(args, "offset")) {
    const Json& offset = args.at("offset");
    if (!whole_non_negative(offset))
      return error(ErrorCode::kInvalidArgs,
                   "The offset must be a whole number of bytes, 0 or more");
    range.offset = offset.get<uint64_t>();
  }
  if (given(args, "length")) {
    const Json& length = args.at("length");
    if (!whole_non_negative(length) || length.get<uint64_t>() < 1 ||
        length.get<uint64_t>() > kMaxReadFileBytes)
      return error(ErrorCode::kInvalidArgs,
                   "The length must be a whole number of bytes from 1 to " +
                       std::to_string(kMaxReadFileBytes));
    range.length = static_cast<size_t>(length.get<uint64_t>());
  }
  return std::optional<ByteRange>(range);
}

}  // namespace

Result<void> register_own_commands(CommandRegistry& registry, OwnCommandHooks hooks) {
  const std::string grant(config::permission::kDesktopCommands);

  Command app_ready{.name = "app_ready", .permission = grant};
  app_ready.handler = [on_ready = std::move(hooks.app_ready)](const Json&, const CommandContext&,
                                                              const Reply& reply) {
    if (on_ready) on_ready();
    reply(Json(nullptr));
  };

  // Desktops have no tactile feedback; the command exists so the UI can ask on every platform.
  Command haptic{.name = "haptic_feedback", .permission = grant};
  haptic.handler = [](const Json&, const CommandContext&, const Reply& reply) {
    reply(Json(nullptr));
  };

  // The path must be one the user picked (the file commands exist for attachments); the read and
  // the encoding run on a reader thread of their own, so a large or slow file never holds the
  // windows, and the answer comes back on the main thread. Reads are answered in call order.
  // Without "offset" and "length" the answer is the whole file; with them, the bytes from "offset"
  // on, at most "length" of them, so that a page can take a large file in parts, each small
  // enough not to hold its own thread (parts of a length divisible by 3 join into the whole text).
  Command read_file{.name = "read_file_base64",
                    .permission = grant,
                    .args = {{.key = "path", .type = ArgType::kString},
                             {.key = "offset", .type = ArgType::kInteger, .required = false},
                             {.key = "length", .type = ArgType::kInteger, .required = false}}};
  auto reader = std::make_shared<BackgroundQueue>();
  read_file.handler = [picked = hooks.picked_files, reader](const Json& args, const CommandContext&,
                                                            Reply reply) {
    if (!picked) {
      return reply(
          error(ErrorCode::kNotPicked, "Access denied: no file was chosen in the file dialog"));
    }
    Result<std::string> path = picked->check(args.at("path").get<std::string>());
    if (!path) return reply(path.failure());
    Result<std::optional<ByteRange>> range = read_range_of(args);
    if (!range) return reply(range.failure());
    reader->submit([path = std::move(path).value(), range = range.value(),
                    reply = std::move(reply)]() mutable {
      Result<std::string> content =
          range ? platform::read_file_range(path, range->offset, range->length, kMaxReadFileBytes)
                : platform::read_whole_file(path, kMaxReadFileBytes);
      Result<Json> answer = content ? Result<Json>(Json(base64_encode(content.value())))
                                    : Result<Json>(content.failure());
      // Moved on, not copied: the answer of a large file is tens of megabytes.
      post_to_main_thread([reply = std::move(reply), answer = std::move(answer)]() mutable {
        reply(std::move(answer));
      });
    });
  };

  // "state" is the state of the pending authorization request: only the browser's return from
  // that request ends the wait, so another local program can neither end the sign-in nor hand the
  // page a code of its own.
  Command loopback{.name = "oauth_begin_loopback",
                   .permission = grant,
                   .args = {{.key = "redirectUri", .type = ArgType::kString},
                            {.key = "state", .type = ArgType::kString}}};
  // A new sign-in attempt from a window replaces the receiver that window started before.
  auto receivers = std::make_shared<loopback::LoopbackReceivers>();
  loopback.handler = [events = hooks.events, receivers](
                         const Json& args, const CommandContext& context, const Reply& reply) {
    auto emit = [events](std::string_view event, const Json& payload) {
      if (events != nullptr) events->emit(event, payload);
    };
    Result<void> started =
        receivers->begin(context.window_label, args.at("redirectUri").get<std::string>(),
                         args.at("state").get<std::string>(), emit);
    if (!started) {
      reply(started.failure());
      return;
    }
    reply(Json(nullptr));
  };

  // A sign-in the user cancelled: the receiver this window started ends at once, without an event,
  // and its port is free when the command answers. Answers null also when none runs any more.
  Command cancel_loopback{.name = "oauth_cancel_loopback", .permission = grant, .args = {}};
  cancel_loopback.handler = [receivers](const Json&, const CommandContext& context,
                                        const Reply& reply) {
    receivers->end(context.window_label);
    reply(Json(nullptr));
  };

  for (Command* command : {&app_ready, &haptic, &read_file, &loopback, &cancel_loopback}) {
    if (Result<void> added = registry.add(std::move(*command)); !added) return added;
  }
  return {};
}

}  // namespace zentrova::bridge
