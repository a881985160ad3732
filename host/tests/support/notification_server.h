/*
 * Connects to the session bus, registers the notification object and asks for the well-known name,
 * all in the constructor. From then on GDBus drives the code: the name callbacks settle the ready
 * or failed state, and each incoming method call goes through one dispatcher, which unpacks a
 * Notify into a JSON entry, stores it, passes it to the optional callback and replies with its id.
 * Emitting an action signal is the one path that starts from the test itself.
 */
#pragma once

// A stand-in desktop notification service for tests: owns org.freedesktop.Notifications on the
// session bus (the private bus of scripts/test-session), records every Notify call and can emit
// ActionInvoked as if the user had clicked a notification. Runs on the thread-default main context
// of its creator; the owner iterates that context.

#include <gio/gio.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zentrova::testing {

// After construction neither outcome of the name request is known yet: iterate the main context
// until ready() is true or failure() is not empty.
class NotificationServer {
 public:
  /// Called with each recorded notification (see `notifications`).
  using Received = std::function<void(const nlohmann::json& notification)>;

  explicit NotificationServer(Received on_received = {}) : on_received_(std::move(on_received)) {
    GError* failure = nullptr;
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure);
    if (bus_ == nullptr) {
      // The message is copied into the string here, so the GError can be freed right after.
      error_ = failure != nullptr ? failure->message : "no session bus";
      if (failure != nullptr) g_error_free(failure);
      return;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {&NotificationServer::on_call, nullptr, nullptr, {}};
    // The object is registered before the name is requested, so a client that sees the name appear
    // already finds something to call at the path.
    registration_ = g_dbus_connection_register_object(bus_, kPath, node->interfaces[0], &vtable,
                                                      this, nullptr, nullptr);
    // The registration holds its own reference to the interface description, so the node around it
    // can go.
    g_dbus_node_info_unref(node);
    // Without queueing, a name that already has an owner ends in the second callback at once
    // instead of waiting for that owner to leave.
    owner_ = g_bus_own_name_on_connection(
        bus_, kName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
        [](GDBusConnection*, const char*, gpointer self) {
          static_cast<NotificationServer*>(self)->owned_ = true;
        },
        [](GDBusConnection*, const char*, gpointer self) {
          auto* server = static_cast<NotificationServer*>(self);
          // This callback runs both when the name was never obtained and when it is lost later;
          // owned_ still being false marks the first case.
          if (!server->owned_) server->error_ = "org.freedesktop.Notifications is taken";
          server->owned_ = false;
        },
        this, nullptr);
  }

  ~NotificationServer() {
    // Undone in reverse order, with the connection released last because the steps before it need
    // it. The checks cover a constructor that returned early without a bus.
    if (owner_ != 0) g_bus_unown_name(owner_);
    if (registration_ != 0) g_dbus_connection_unregister_object(bus_, registration_);
    if (bus_ != nullptr) g_object_unref(bus_);
  }

  // GDBus holds this object's address as callback data, so it must not be copied or moved.
  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;
  NotificationServer(NotificationServer&&) = delete;
  NotificationServer& operator=(NotificationServer&&) = delete;

  /// True once the bus name is ours.
  [[nodiscard]] bool ready() const { return owned_; }
  /// Why the server cannot serve, or "".
  [[nodiscard]] const std::string& failure() const { return error_; }
  /// Every Notify call: {id, appName, appIcon, summary, body, actions, hints: {name: text}}.
  [[nodiscard]] const std::vector<nlohmann::json>& notifications() const { return received_; }

  /// Emits ActionInvoked(id, action) as the notification daemon does on a click.
  void invoke_action(unsigned id, const std::string& action) {
    // The null destination broadcasts the signal to every subscriber. The id is not checked
    // against the recorded ones, and bus_ must have been obtained.
    g_dbus_connection_emit_signal(bus_, nullptr, kPath, kInterface, "ActionInvoked",
                                  g_variant_new("(us)", id, action.c_str()), nullptr);
  }

 private:
  static constexpr const char* kName = "org.freedesktop.Notifications";
  static constexpr const char* kPath = "/org/freedesktop/Notifications";
  static constexpr const char* kInterface = "org.freedesktop.Notifications";
  // GDBus checks calls against this description before on_call sees them, so the argument types of
  // Notify must stay in step with the format string in record().
  static constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>)";

  static void on_call(GDBusConnection* /*bus*/, const char* /*sender*/, const char* /*path*/,
                      const char* /*interface*/, const char* method, GVariant* parameters,
                      GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<NotificationServer*>(data);
    const std::string name = method;
    if (name == "GetCapabilities") {
      const char* caps[] = {"actions", "body", "icon-static", nullptr};
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (name == "GetServerInformation") {
      g_dbus_method_invocation_return_value(
          invocation, g_variant_new("(ssss)", "test-notifications", "zentrova", "1", "1.2"));
    } else if (name == "CloseNotification") {
      // A null value sends an empty reply. The recorded entry stays, and no NotificationClosed
      // signal follows.
      g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (name == "Notify") {
      // record() runs first, so the entry is stored and the callback has returned before the
      // sender gets its id.
      g_dbus_method_invocation_return_value(invocation,
                                            g_variant_new("(u)", self->record(parameters)));
    } else {
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    }
  }

  unsigned record(GVariant* parameters) {
    const char* app_name = nullptr;
    guint32 replaces = 0;
    const char* icon = nullptr;
    const char* summary = nullptr;
    const char* body = nullptr;
    GVariantIter* actions = nullptr;
    GVariantIter* hints = nullptr;
    gint32 timeout = 0;
    // The "&s" strings point into parameters and are not freed here; the JSON entry copies them.
    // The two arrays come back as allocated iterators, which are freed below.
    g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app_name, &replaces, &icon, &summary, &body,
                  &actions, &hints, &timeout);
    // Zero in replaces asks for a new id. Notify calls with replaces 0, 1, 0 return 1, 1, 2, and
    // give three entries, since a replacement is appended and does not overwrite the earlier one.
    unsigned id = replaces != 0 ? replaces : ++last_id_;
    nlohmann::json entry{{"id", id},           {"appName", app_name}, {"appIcon", icon},
                         {"summary", summary}, {"body", body},        {"replaces", replaces}};
    entry["actions"] = nlohmann::json::array();
    const char* action = nullptr;
    while (g_variant_iter_next(actions, "&s", &action)) entry["actions"].push_back(action);
    entry["hints"] = nlohmann::json::object();
    const char* key = nullptr;
    GVariant* value = nullptr;
    while (g_variant_iter_next(hints, "{&sv}", &key, &value)) {
      // Only string hints keep their value; another type is recorded as its D-Bus type string, so
      // a boolean hint becomes "b" whether it is true or false.
      if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        entry["hints"][key] = g_variant_get_string(value, nullptr);
      else
        entry["hints"][key] = g_variant_get_type_string(value);
      // Each step of the iterator hands out a new reference to the value, unlike the key, which is
      // borrowed.
      g_variant_unref(value);
    }
    g_variant_iter_free(actions);
    g_variant_iter_free(hints);
    received_.push_back(entry);
    // Called after the entry is stored, so notifications() already includes it inside the
    // callback.
    if (on_received_) on_received_(entry);
    return id;
  }

  Received on_received_;
  GDBusConnection* bus_ = nullptr;
  guint registration_ = 0;
  guint owner_ = 0;
  bool owned_ = false;
  std::string error_;
  // Incremented before use, so the first new id is 1 and 0 stays free to mean "replaces nothing".
  unsigned last_id_ = 0;
  std::vector<nlohmann::json> received_;
};

}  // namespace zentrova::testing
