// Window control on GTK 3 for the window that sent the command. Sizes: GTK works in logical
// pixels; the queries that report physical pixels multiply by the window's scale factor.

#include <gtk/gtk.h>

#include <map>
#include <memory>

#include "components/facilities.h"
#include "config/permissions.h"

namespace zentrova::components {
namespace {

using bridge::ArgType;
using bridge::Command;
using bridge::CommandContext;
using bridge::Json;
using bridge::Reply;

constexpr std::string_view kResizedEvent = "window-resized";

Json physical_size(GtkWindow* window) {
  int width = 0;
  int height = 0;
  gtk_window_get_size(window, &width, &height);
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
  return Json{{"width", width * scale}, {"height", height * scale}};
}

bool has_state(GtkWindow* window, GdkWindowState state) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk != nullptr && (gdk_window_get_state(gdk) & state) != 0;
}

std::string theme_of(GtkWindow* window) {
  GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(window));
  gboolean prefer_dark = FALSE;
  gchar* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
               &theme, nullptr);
  bool dark = prefer_dark || (theme && g_str_has_suffix(theme, "-dark")) ||
              (theme && g_str_has_suffix(theme, ":dark"));
  g_free(theme);
  return dark ? "dark" : "light";
}

void start_dragging(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return;
  int x = 0;
  int y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  // The page saw the primary button go down; the window manager takes the drag from here.
  gtk_window_begin_move_drag(window, 1, x, y, gtk_get_current_event_time());
}

struct ResizeWatch {
  bridge::EventEmitter* events = nullptr;
  std::string label;
  int width = -1;
  int height = -1;
};

gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer data) {
  auto* watch = static_cast<ResizeWatch*>(data);
  Json size = physical_size(GTK_WINDOW(widget));
  int width = size["width"];
  int height = size["height"];
  if (width != watch->width || height != watch->height) {
    watch->width = width;
    watch->height = height;
    size["label"] = watch->label;
    watch->events->emit(kResizedEvent, size);
  }
  return FALSE;  // let GTK handle it too
}

void free_watch(gpointer data, GClosure*) {
  delete static_cast<ResizeWatch*>(data);
}

}  // namespace

Result<void> add_window_commands(bridge::CommandRegistry& registry,
                                 const app::HostServices& services) {
  const std::string grant(config::permission::kWindow);
  app::WindowDirectory* windows = &services.windows;

  // Every command acts on the sender's own window; a closed window answers with an error.
  auto on_window = [windows](std::function<Json(GtkWindow*, const Json&)> action) {
    return [windows, action = std::move(action)](const Json& args, const CommandContext& context,
                                                 Reply reply) {
      GtkWindow* window = windows->window(context.window_label);
      if (!window) return reply(Error{"The window " + context.window_label + " is closed"});
      reply(action(window, args));
    };
  };
  std::vector<Command> commands;
  auto add = [&](std::string name, std::function<Json(GtkWindow*, const Json&)> action,
                 std::vector<bridge::ArgSpec> args = {}) {
    commands.push_back({.name = std::move(name),
                        .permission = grant,
                        .args = std::move(args),
                        .handler = on_window(std::move(action))});
  };

  add("window.inner_size", [](GtkWindow* w, const Json&) { return physical_size(w); });
  add("window.scale_factor", [](GtkWindow* w, const Json&) {
    return Json(static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(w))));
  });
  add("window.is_fullscreen",
      [](GtkWindow* w, const Json&) { return Json(has_state(w, GDK_WINDOW_STATE_FULLSCREEN)); });
  add("window.is_maximized",
      [](GtkWindow* w, const Json&) { return Json(gtk_window_is_maximized(w) == TRUE); });
  add("window.is_visible", [](GtkWindow* w, const Json&) {
    return Json(gtk_widget_get_visible(GTK_WIDGET(w)) == TRUE);
  });
  add("window.title", [](GtkWindow* w, const Json&) {
    const char* title = gtk_window_get_title(w);
    return Json(title ? title : "");
  });
  add("window.theme", [](GtkWindow* w, const Json&) { return Json(theme_of(w)); });
  add("window.close", [](GtkWindow* w, const Json&) {
    gtk_window_close(w);
    return Json(nullptr);
  });
  add("window.minimize", [](GtkWindow* w, const Json&) {
    gtk_window_iconify(w);
    return Json(nullptr);
  });
  add("window.maximize", [](GtkWindow* w, const Json&) {
    gtk_window_maximize(w);
    return Json(nullptr);
  });
  add("window.unmaximize", [](GtkWindow* w, const Json&) {
    gtk_window_unmaximize(w);
    return Json(nullptr);
  });
  add("window.toggle_maximize", [](GtkWindow* w, const Json&) {
    if (gtk_window_is_maximized(w)) {
      gtk_window_unmaximize(w);
    } else {
      gtk_window_maximize(w);
    }
    return Json(nullptr);
  });
  add("window.start_dragging", [](GtkWindow* w, const Json&) {
    start_dragging(w);
    return Json(nullptr);
  });
  add("window.set_size",
      [](GtkWindow* w, const Json& args) {
        // Logical pixels; GTK keeps the window's minimum size (720 x 540 for the main window).
        int width = static_cast<int>(args.at("width").get<double>());
        int height = static_cast<int>(args.at("height").get<double>());
        gtk_window_resize(w, std::max(1, width), std::max(1, height));
        return Json(nullptr);
      },
      {{.key = "width", .type = ArgType::kNumber}, {.key = "height", .type = ArgType::kNumber}});
  add("window.set_fullscreen",
      [](GtkWindow* w, const Json& args) {
        if (args.at("fullscreen").get<bool>()) {
          gtk_window_fullscreen(w);
        } else {
          gtk_window_unfullscreen(w);
        }
        return Json(nullptr);
      },
      {{.key = "fullscreen", .type = ArgType::kBoolean}});

  for (Command& command : commands)
    if (auto added = registry.add(std::move(command)); !added) return added;

  bridge::EventEmitter* events = &services.events;
  services.windows.on_window_created([events](const std::string& label, GtkWindow* window) {
    auto* watch = new ResizeWatch{events, label};
    g_signal_connect_data(window, "configure-event", G_CALLBACK(on_configure), watch, free_watch,
                          GConnectFlags{});
  });
  return {};
}

}  // namespace zentrova::components
