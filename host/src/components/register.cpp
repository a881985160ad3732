#include "components/register.h"

#include <glib.h>

#include "common/main_thread.h"
#include "components/commands.h"
#include "components/notifications.h"
#include "platform/files.h"
#include "platform/key_store.h"
#include "platform/window_control.h"

namespace zentrova::components {

Result<void> register_component_commands(bridge::CommandRegistry& registry,
                                         const HostServices& services) {
  // Shared by the commands that hold them; they live as long as the registry.
  auto background = std::make_shared<BackgroundQueue>();
  auto stores = std::make_shared<StoreRegistry>(services.data_dir);
  // A save cut short by a kill leaves its temporary file behind; the next start removes it.
  background->submit([folder = services.data_dir] {
    if (size_t removed = platform::remove_stale_temporaries(folder); removed > 0)
      g_message("store: removed %zu unfinished save(s) in %s", removed, folder.c_str());
  });
  auto http = std::make_shared<net::HttpClient>(
      [](std::function<void()> task) { post_to_main_thread(std::move(task)); });
  auto protector = std::make_shared<DataProtector>(
      platform::make_secret_service_key_store(
          services.config.identity.identifier + ".DataProtectionKey", "token-protection"),
      platform::make_key_file_store(
          platform::default_key_file_path(services.config.identity.identifier)));

  // A page's requests end with the page: a reload, a crashed web process or a closed window.
  platform::on_page_ends(services.windows,
                         [http](const std::string& label) { http->cancel_group(label); });

  // The order of the facilities as the host lists them.
  for (const auto& add : {
           std::function<Result<void>()>(
               [&] { return add_store_commands(registry, stores, background); }),
           std::function<Result<void>()>(
               [&] { return add_protection_commands(registry, protector, background); }),
           std::function<Result<void>()>(
               [&] { return add_http_commands(registry, http, services.config.http_scope); }),
           std::function<Result<void>()>([&] { return add_dialog_commands(registry, services); }),
           std::function<Result<void>()>([&] { return add_opener_commands(registry, services); }),
           std::function<Result<void>()>([&] { return add_window_commands(registry, services); }),
           std::function<Result<void>()>([&] { return add_info_commands(registry, services); }),
           std::function<Result<void>()>(
               [&] { return add_notification_commands(registry, services); }),
       }) {
    if (auto added = add(); !added) return added;
  }
  return {};
}

}  // namespace zentrova::components
