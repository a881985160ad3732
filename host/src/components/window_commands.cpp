// window.* queries and actions on the window that sent the command, and the "window-resized"
// event. The window operations themselves are the platform's (platform/window_control.h).

#include <algorithm>

#include "components/commands.h"
#include "config/permissions.h"
#include "platform/window_control.h"

namespace zentrova::components {
namespace {

using bridge::ArgType;
using bridge::Command;
using bridge::CommandContext;
using bridge::Json;
using bridge::Reply;
using platform::NativeWindow;

constexpr std::string_view kResizedEvent = "window-resized";

// Shared by the window.inner_size answer and the resize event, so a page reads the same two fields
// from both.
Json size_json(platform::WindowSize size) {
  return Json{{"width", size.width}, {"height", size.height}};
}

// An action that answers nothing.
template <typename Action>
std::function<Json(NativeWindow*, const Json&)> act(Action action) {
  // Wraps a callable that takes only the window into the signature the commands share; the page
  // receives null once the action has returned.
  return [action](NativeWindow* w, const Json&) {
    action(w);
    return Json(nullptr);
  };
}

}  // namespace

// Registers the window commands, then hooks the resize event into window creation. The handlers
// and callbacks stay behind after the call and keep plain pointers to the window directory and the
// event emitter, so both objects must outlive them.
Result<void> add_window_commands(bridge::CommandRegistry& registry, const HostServices& services) {
  const std::string grant(config::permission::kWindow);
  platform::WindowDirectory* windows = &services.windows;

  // Every command acts on the sender's own window; a closed window answers with an error.
  auto on_window = [windows](std::function<Json(NativeWindow*, const Json&)> action) {
    return [windows, action = std::move(action)](const Json& args, const CommandContext& context,
                                                 const Reply& reply) {
      // The window is looked up by label on every call and no pointer is kept between calls,
      // because it may have closed since the last one.
      NativeWindow* window = windows->window(context.window_label);
      if (!window) {
        return reply(
            error(ErrorCode::kNotFound, "The window " + context.window_label + " is closed"));
      }
      reply(action(window, args));
    };
  };
  std::vector<Command> commands;
  // The wrapping by on_window happens here, so the actions below can rely on a window that was
  // found.
  auto add = [&](std::string name, std::function<Json(NativeWindow*, const Json&)> action,
                 std::vector<bridge::ArgSpec> args = {}) {
    commands.push_back({.name = std::move(name),
                        .permission = grant,
                        .args = std::move(args),
                        .handler = on_window(std::move(action))});
  };

  add("window.inner_size",
      [](NativeWindow* w, const Json&) { return size_json(platform::inner_size(w)); });
  add("window.scale_factor",
      [](NativeWindow* w, const Json&) { return Json(platform::scale_factor(w)); });
  add("window.is_fullscreen",
      [](NativeWindow* w, const Json&) { return Json(platform::is_fullscreen(w)); });
  add("window.is_maximized",
      [](NativeWindow* w, const Json&) { return Json(platform::is_maximized(w)); });
  add("window.is_visible",
      [](NativeWindow* w, const Json&) { return Json(platform::is_visible(w)); });
  add("window.title", [](NativeWindow* w, const Json&) { return Json(platform::title(w)); });
  add("window.theme", [](NativeWindow* w, const Json&) { return Json(platform::theme(w)); });
  add("window.close", act(platform::close));
  add("window.minimize", act(platform::minimize));
  add("window.maximize", act(platform::maximize));
  add("window.unmaximize", act(platform::unmaximize));
  // The current state decides the direction, so the page need not ask for it first.
  add("window.toggle_maximize", act([](NativeWindow* w) {
        if (platform::is_maximized(w)) {
          platform::unmaximize(w);
        } else {
          platform::maximize(w);
        }
      }));
  add("window.start_dragging", act(platform::start_dragging));
  add("window.set_size",
      [](NativeWindow* w, const Json& args) {
        // Logical pixels; the window keeps its minimum size (720 x 540 for the main window).
        int width = static_cast<int>(args.at("width").get<double>());
        int height = static_cast<int>(args.at("height").get<double>());
        // The conversion to int cuts off fractions, and the lower bound of 1 keeps zero and
        // negative sizes from the platform: 640.9 x -5 becomes 640 x 1, and a width of 0.6 becomes
        // 0 and then 1.
        platform::resize(w, std::max(1, width), std::max(1, height));
        return Json(nullptr);
      },
      {{.key = "width", .type = ArgType::kNumber}, {.key = "height", .type = ArgType::kNumber}});
  add("window.set_fullscreen",
      [](NativeWindow* w, const Json& args) {
        platform::set_fullscreen(w, args.at("fullscreen").get<bool>());
        return Json(nullptr);
      },
      {{.key = "fullscreen", .type = ArgType::kBoolean}});

  // A refused command returns here, before the resize hook below is installed.
  for (Command& command : commands)
    if (auto added = registry.add(std::move(command)); !added) return added;

  bridge::EventEmitter* events = &services.events;
  services.windows.on_window_created([events](const std::string& label, NativeWindow* window) {
    // The label is captured by value because the size callback runs long after this one has
    // returned, when the reference to it may no longer be valid.
    platform::watch_size(window, [events, label](platform::WindowSize size) {
      Json event = size_json(size);
      // The label tells listeners which window changed: the main window at 1000 x 640 sends
      // {"width": 1000, "height": 640, "label": "main"}.
      event["label"] = label;
      events->emit(kResizedEvent, event);
    });
  });
  return {};
}

}  // namespace zentrova::components
