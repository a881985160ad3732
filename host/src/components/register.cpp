#include "components/register.h"

#include "common/main_thread.h"
#include "components/commands.h"
#include "components/facilities.h"
#include "components/files.h"
#include "components/notifications.h"

namespace zentrova::components {

Result<void> register_component_commands(bridge::CommandRegistry& registry,
                                         const app::HostServices& services) {
  // Shared by the commands that hold them; they live as long as the registry.
  auto background = std::make_shared<BackgroundQueue>();
  auto stores = std::make_shared<StoreRegistry>(services.data_dir);
  // A save cut short by a kill leaves its temporary file behind; the next start removes it.
  background->submit([folder = services.data_dir] {
    if (size_t removed = remove_stale_temporaries(folder); removed > 0)
      log_line("store",
               "removed " + std::to_string(removed) + " unfinished save(s) in " + folder.string());
  });
  auto http = std::make_shared<HttpClient>(
      [](std::function<void()> task) { post_to_main_thread(std::move(task)); });
  auto protector = std::make_shared<DataProtector>(
      make_secret_service_key_store(services.config.identity.identifier + ".DataProtectionKey",
                                    "token-protection"),
      make_key_file_store(default_key_file_path(services.config.identity.identifier)));

  // A page's requests end with the page: a reload, a crashed web process or a closed window.
  on_page_ends(services, [http](const std::string& label) { http->cancel_group(label); });

  // The order of the facilities as the host lists them.
  for (auto add : {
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
