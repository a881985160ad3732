/* The floor of the start-up benchmark: a bare WebKitGTK window of the main window's size with an
 * empty page whose only script reports to the native side, which prints READY on stderr. Nothing
 * else: no custom scheme, no bridge, no splash. With --no-compositing it paints its page without
 * accelerated compositing, as the host does on a machine without a GPU render node. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char kPage[] =
    "<!doctype html><html><head><script>"
    "window.webkit.messageHandlers.ready.postMessage(1);"
    "</script></head><body></body></html>";

static void on_ready(WebKitUserContentManager* manager, WebKitJavascriptResult* result,
                     gpointer data) {
  (void)manager;
  (void)result;
  (void)data;
  fprintf(stderr, "READY\n");
  fflush(stderr);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(manager, "ready");
  g_signal_connect(manager, "script-message-received::ready", G_CALLBACK(on_ready), NULL);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1000, 640);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(manager);
  if (argc > 1 && strcmp(argv[1], "--no-compositing") == 0)
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
