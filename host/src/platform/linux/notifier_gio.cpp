// Desktop notifications through GIO's GNotification. GNotification needs a registered
// GApplication; the host runs its own single-instance socket, so the application is registered
// non-unique (it owns no bus name and never takes over start-up), only to send notifications and
// receive their activation. GIO picks the desktop's notification service (org.gtk.Notifications
// when present, otherwise org.freedesktop.Notifications). Registration happens at the first
// notification, so a session without a bus costs nothing at start.

#include <gio/gio.h>

#include "common/gobject_ptr.h"
#include "platform/notifier.h"

namespace zentrova::platform {
namespace {

constexpr const char* kOpenChatAction = "open-chat";

class GioNotifier final : public Notifier {
 public:
  GioNotifier(std::string identifier, Activated on_activated)
      : identifier_(std::move(identifier)), on_activated_(std::move(on_activated)) {}

  ~GioNotifier() override {
    if (action_) g_signal_handlers_disconnect_by_data(action_.get(), this);
  }

  GioNotifier(const GioNotifier&) = delete;
  GioNotifier& operator=(const GioNotifier&) = delete;
  GioNotifier(GioNotifier&&) = delete;
  GioNotifier& operator=(GioNotifier&&) = delete;

  Result<void> show(const Notification& notification) override {
    if (auto ready = ensure_registered(); !ready) return ready;
    auto shown = adopt(g_notification_new(notification.title.c_str()));
    g_notification_set_body(shown.get(),
                            notification.body.empty() ? nullptr : notification.body.c_str());
    // The icon installed with the application under its identifier.
    auto icon = adopt(g_themed_icon_new(identifier_.c_str()));
    g_notification_set_icon(shown.get(), icon.get());
    g_notification_set_default_action_and_target_value(
        shown.get(), (std::string("app.") + kOpenChatAction).c_str(),
        g_variant_new_string(notification.path.c_str()));
    // The path is the id: a newer notification of the same chat replaces the older one.
    g_application_send_notification(app_.get(), notification.path.c_str(), shown.get());
    return {};
  }

 private:
  Result<void> ensure_registered() {
    if (app_ != nullptr) return {};
    if (!g_application_id_is_valid(identifier_.c_str()))
      return error("Desktop notifications are unavailable: \"" + identifier_ +
                   "\" is not a valid application id");
    auto app = adopt(g_application_new(identifier_.c_str(), G_APPLICATION_NON_UNIQUE));
    auto action = adopt(g_simple_action_new(kOpenChatAction, G_VARIANT_TYPE_STRING));
    g_signal_connect(action.get(), "activate", G_CALLBACK(on_open_chat), this);
    g_action_map_add_action(G_ACTION_MAP(app.get()), G_ACTION(action.get()));
    GError* raw_failure = nullptr;
    if (!g_application_register(app.get(), nullptr, &raw_failure)) {
      GErrorPtr failure(raw_failure);
      g_signal_handlers_disconnect_by_data(action.get(), this);
      return error(std::string("Desktop notifications are unavailable: ") +
                   (failure ? failure->message : "the application could not be registered"));
    }
    app_ = std::move(app);
    action_ = std::move(action);
    return {};
  }

  static void on_open_chat(GSimpleAction* /*action*/, GVariant* target, gpointer data) {
    auto* self = static_cast<GioNotifier*>(data);
    if (target == nullptr || !g_variant_is_of_type(target, G_VARIANT_TYPE_STRING)) return;
    std::string path = g_variant_get_string(target, nullptr);
    self->on_activated_(path);
  }

  std::string identifier_;
  Activated on_activated_;
  GObjectPtr<GApplication> app_;
  GObjectPtr<GSimpleAction> action_;
};

}  // namespace

std::unique_ptr<Notifier> make_notifier(const std::string& identifier,
                                        Notifier::Activated on_activated) {
  return std::make_unique<GioNotifier>(identifier, std::move(on_activated));
}

}  // namespace zentrova::platform
