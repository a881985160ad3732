/*
 * Builds the objects the host runs on, ties them together and gives the thread to the event loop.
 * run_application fills a Runtime on the worker; the bridge, the engine and the windows then work
 * from its configuration. The engine reaches the rest through callbacks: page messages go to the
 * page bridge, app scheme requests to the asset server, navigations to handle_navigation. These
 * callbacks and the timers capture locals of run_application by reference, so that function must
 * not return while the loop can still call them.
 */
#include "app/application.h"

#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/app_windows.h"
#include "app/config_worker.h"
#include "app/deep_links.h"
#include "app/handover.h"
#include "app/host_commands.h"
#include "app/launch_options.h"
#include "app/navigation_policy.h"
#include "bridge/dispatcher.h"
#include "bridge/page_bridge.h"
#include "bridge/page_script.h"
#include "bridge/picked_files.h"
#include "common/main_thread.h"
#include "components/host_services.h"
#include "platform/files.h"
#include "platform/main_loop.h"
#include "platform/single_instance.h"
#include "platform/web_engine.h"
#include "resources/app_scheme.h"
#include "resources/asset_server.h"
#include "resources/embedded_assets.h"

namespace zentrova::app {
namespace {

[[noreturn]] void fatal(const std::string& text) {
  (void)std::fprintf(stderr, "zentrova: %s\n", text.c_str());  // exiting either way
  std::exit(1);
}

// What the configuration worker produces.
struct Runtime {
  config::AppConfig config;
  std::unique_ptr<resources::AssetServer> assets;
};

// Fills `runtime` in place, so a failure on a missing page leaves the configuration and the server
// set; the returned error is what tells the caller not to go on.
Result<void> build_runtime(Runtime& runtime) {
  Result<config::AppConfig> config = config::build_app_config();
  if (!config) return Error{config.error()};
  runtime.config = std::move(config).value();
  runtime.assets =
      std::make_unique<resources::AssetServer>(resources::embedded_catalog(), runtime.config.csp);
  for (const config::WindowConfig& window : runtime.config.windows) {
    const resources::EmbeddedAsset* page = runtime.assets->resolve("/" + window.page);
    // The path is compared as well as the pointer, so an asset that resolve returns under another
    // path counts as missing: for page "a.html", an answer with path "/index.html" gives the
    // error.
    if (page == nullptr || page->path != "/" + window.page) {
      return error("the page " + window.page + " of window " + window.label +
                   " is not embedded; rebuild with the UI build in place (make host)");
    }
  }
  return {};
}

std::string working_directory() {
  // With a null buffer and size 0, glibc's getcwd allocates the string with malloc, hence
  // std::free as the deleter. A failure, such as a deleted directory, gives an empty string.
  std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  return cwd ? cwd.get() : "";
}

}  // namespace

int run_application(int argc, char** argv) {
  const LaunchOptions options = parse_launch_options(std::vector<std::string>(argv, argv + argc));

  Runtime runtime;
  Result<void> built = run_on_config_worker([&runtime] { return build_runtime(runtime); });
  if (!built) {
    if (built.error() == kWorkerThreadFailure) fatal(built.error());
    fatal("failed to build the configuration: " + built.error());
  }
  const config::AppConfig& config = runtime.config;
  // Answered before the instance claim and the display, so it prints and ends even without a
  // display or while another instance runs.
  if (options.print_version) {
    std::printf("%s %s\n", config.identity.product_name.c_str(), config.identity.version.c_str());
    return 0;
  }

  // Single instance first: a later start forwards its command line and ends before it opens the
  // display or creates anything else.
  std::unique_ptr<platform::PrimaryInstance> primary;
  if (options.single_instance) {
    auto claim = platform::claim_single_instance(
        config.identity.identifier,
        platform::Launch{.working_directory = working_directory(), .argv = options.argv});
    if (!claim) fatal("error while running the application: " + claim.error());
    primary = std::move(claim).value();
    // A claim can succeed without giving an instance: another process is the primary, and this one
    // ends normally. With single_instance off `primary` is null too, but the start goes on.
    if (!primary) return 0;
  }

  if (!platform::open_display(config.identity.identifier, config.identity.product_name)) {
    fatal("error while running the application: cannot open the display (is DISPLAY set?)");
  }

  // The registry is still empty here; the dispatcher is built over it now, and
  // register_host_commands fills it below, before any page loads.
  bridge::CommandRegistry registry;
  bridge::Dispatcher dispatcher(registry, config);
  bridge::PageBridge page_bridge(dispatcher, config);
  // Declared ahead of the engine because the automation_view callback captures it by reference; it
  // stays null until the engine exists, as AppWindows needs the engine.
  std::unique_ptr<AppWindows> windows;

  const std::filesystem::path data_dir =
      std::filesystem::path(g_get_user_data_dir()) / config.identity.identifier;
  const std::filesystem::path cache_dir =
      std::filesystem::path(g_get_user_cache_dir()) / config.identity.identifier;
  // The tokens, the pending sign-in and the web view's data live here: the user's eyes only.
  if (auto made = platform::make_private_folder(data_dir); !made)
    g_warning("data: %s", made.error().c_str());

  const resources::AssetServer& assets = *runtime.assets;
  auto engine = platform::make_web_engine(
      {.data_dir = data_dir,
       .cache_dir = cache_dir,
       .app_scheme = config.app_scheme,
       .answer_app_request =
           [&assets](std::string_view path) { return resources::answer_app_request(assets, path); },
       .page_script = page_bridge.page_script(),
       .channel = std::string(bridge::kMessageHandlerName),
       .on_page_message =
           [&page_bridge](const platform::PageMessage& message,
                          const std::shared_ptr<platform::PageReply>& reply) {
             page_bridge.on_message(message, reply);
           },
       .on_navigation =
           [&config](const platform::NavigationRequest& request) {
             return handle_navigation(config, request);
           },
       .automation = options.automation,
       .application_name = "zentrova",
       .application_version = config.identity.version,
       .automation_view = [&windows](bool first) -> platform::NativeWebView* {
         // An automation request that comes before the windows object exists gets no view. After
         // that, a first request takes the main window's view and others open new windows,
         // labelled automation-1, automation-2 and so on.
         if (!windows) return nullptr;
         return first ? windows->web_view(config::kMainWindow)
                      : windows->create_automation_window();
       }});
  windows = std::make_unique<AppWindows>(
      config, *engine, page_bridge,
      WindowOptions{.automation = options.automation,
                    .main_page_override = options.main_page,
                    .main_min_width_override = options.main_window_min_width,
                    .on_main_closed = [] { platform::quit_main_loop(); }});

  // Commands, in the facilities' order; the deep-link handler and the own commands follow.
  auto picked_files = std::make_shared<bridge::PickedFiles>(data_dir / bridge::kPickedFilesRecord);
  components::HostServices services{.events = page_bridge,
                                    .config = config,
                                    .windows = *windows,
                                    .data_dir = data_dir,
                                    .automation = options.automation,
                                    .picked_files = picked_files,
                                    .open_dialog_answer = options.open_dialog_answer,
                                    .message_dialog_answer = options.message_dialog_answer};
  DeepLinks deep_links(config.deep_link_schemes, page_bridge);
  if (auto added =
          register_host_commands(registry, services, deep_links,
                                 {.app_ready = [&windows] { hand_over_on_ready(*windows); },
                                  .events = &page_bridge,
                                  .picked_files = picked_files});
      !added) {
    fatal("error while running the application: " + added.error());
  }

  // A cold start through the scheme: recorded before the UI loads, found with "get current".
  deep_links.handle_command_line(options.argv);
  if (primary) {
    // Forwarded starts only ever pass their URL on; bringing the window forward is the UI's call.
    primary->serve([&deep_links](const platform::Launch& launch) {
      deep_links.handle_command_line(launch.argv);
    });
  }

  // Must follow the command registration: create_all starts loading the first page, and a page may
  // call commands as soon as it runs.
  windows->create_all();
  run_setup_step(*windows);
  // Both timers are set after create_all. If the hand-over closed the splash at 900 ms,
  // load_later_pages finds no view for its label at 1500 ms and skips it.
  post_to_main_thread_after(kLaterPagesDelayMs, [&windows] { windows->load_later_pages(); });
  post_to_main_thread_after(options.fallback_ms, [&windows] { fallback_hand_over(*windows); });

  platform::run_main_loop();
  return 0;
}

}  // namespace zentrova::app
