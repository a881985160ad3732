// The test notification service as a program, for the end-to-end tests: prints "ready" once it
// owns org.freedesktop.Notifications, then one JSON line per notification. With --activate it
// answers each notification with a click on it (ActionInvoked "default") half a second later.
// It ends by itself after --seconds (default 120), or when its standard input closes.

#include <glib-unix.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "notification_server.h"

int main(int argc, char** argv) {
  bool activate = false;
  unsigned seconds = 120;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--activate") == 0) activate = true;
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
      seconds = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
  }
  if (seconds == 0 || seconds > 600) seconds = 120;

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  zentrova::testing::NotificationServer* server = nullptr;
  struct Click {
    zentrova::testing::NotificationServer* server;
    unsigned id;
  };
  zentrova::testing::NotificationServer instance([&](const nlohmann::json& notification) {
    std::cout << notification.dump() << std::endl;
    if (!activate) return;
    g_timeout_add(
        500,
        [](gpointer data) -> gboolean {
          auto* click = static_cast<Click*>(data);
          click->server->invoke_action(click->id, "default");
          delete click;
          return G_SOURCE_REMOVE;
        },
        new Click{server, notification["id"].get<unsigned>()});
  });
  server = &instance;

  g_timeout_add_seconds(
      seconds,
      [](gpointer l) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(l));
        return G_SOURCE_REMOVE;
      },
      loop);
  // The test that started us went away: end too.
  g_unix_fd_add(
      STDIN_FILENO, static_cast<GIOCondition>(G_IO_HUP | G_IO_ERR | G_IO_IN),
      [](int fd, GIOCondition, gpointer l) -> gboolean {
        char buffer[64];
        if (read(fd, buffer, sizeof buffer) > 0) return G_SOURCE_CONTINUE;
        g_main_loop_quit(static_cast<GMainLoop*>(l));
        return G_SOURCE_REMOVE;
      },
      loop);
  // Announce readiness once the name is ours.
  g_timeout_add(
      20,
      [](gpointer s) -> gboolean {
        auto* srv = static_cast<zentrova::testing::NotificationServer*>(s);
        if (!srv->failure().empty()) {
          std::cerr << "notification test server: " << srv->failure() << std::endl;
          std::exit(1);
        }
        if (!srv->ready()) return G_SOURCE_CONTINUE;
        std::cout << "ready" << std::endl;
        return G_SOURCE_REMOVE;
      },
      server);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return 0;
}
