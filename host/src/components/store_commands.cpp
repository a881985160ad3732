/*
 * Turns page commands into operations on the key-value stores and on the text protector. Most
 * store handlers look up the named store in the shared StoreRegistry, run one operation on it and
 * reply straight away with its JSON result, or with the failure of the lookup. Saving, protecting
 * and unprotecting go to the BackgroundQueue instead, and their outcome is posted back so that the
 * reply is made on the main thread. Both functions build their commands first and then add them to
 * the registry, stopping at the first one it refuses.
 */
#include "common/main_thread.h"
#include "components/commands.h"
#include "config/permissions.h"

namespace zentrova::components {
namespace {

using bridge::ArgSpec;
using bridge::ArgType;
using bridge::Command;
using bridge::CommandContext;
using bridge::Json;
using bridge::Reply;

// Replies on the main thread with the outcome of work done elsewhere.
void reply_later(Reply reply, Result<Json> outcome) {
  // The lambda is mutable because the captured outcome is moved out when it runs; a const capture
  // would be copied instead.
  post_to_main_thread([reply = std::move(reply), outcome = std::move(outcome)]() mutable {
    reply(std::move(outcome));
  });
}

// Maps the optional "autoSave" argument to a delay: absent, null or true gives the default 100 ms,
// false gives no auto-save, and 250.7 gives 250 ms because the fraction is cut off. A negative
// number or a value of another type falls back to the default instead of failing the command.
std::optional<std::chrono::milliseconds> auto_save_of(const Json& args) {
  auto it = args.find("autoSave");
  if (it == args.end() || it->is_null()) return StoreRegistry::kDefaultAutoSave;
  if (it->is_boolean())
    return it->get<bool>() ? std::optional(StoreRegistry::kDefaultAutoSave) : std::nullopt;
  if (it->is_number() && it->get<double>() >= 0)
    return std::chrono::milliseconds(static_cast<long>(it->get<double>()));
  return StoreRegistry::kDefaultAutoSave;
}

}  // namespace

Result<void> add_store_commands(bridge::CommandRegistry& registry,
                                std::shared_ptr<StoreRegistry> stores,
                                const std::shared_ptr<BackgroundQueue>& background) {
  const std::string grant(config::permission::kStore);
  const ArgSpec path{.key = "path", .type = ArgType::kString};
  const ArgSpec key{.key = "key", .type = ArgType::kString};
  std::vector<Command> commands;

  // An operation on the named store (loaded on first use).
  using Operation = std::function<Json(KvStore&, const Json&)>;
  // The outer lambda captures by reference and is only called while this function runs. The
  // handler it builds lives on in the registry, so it holds its own copies of the registry pointer
  // and of the operation.
  auto on_store = [&](std::string name, std::vector<ArgSpec> args, const Operation& operation) {
    // The path argument is put in front here, so callers list only what their operation needs
    // besides it.
    args.insert(args.begin(), path);
    commands.push_back(
        {.name = std::move(name),
         .permission = grant,
         .args = std::move(args),
         .handler = [stores, operation](const Json& a, const CommandContext&, const Reply& reply) {
           // A store that no store.load has opened yet is loaded here with the default auto-save.
           auto store = stores->get(a.at("path").get<std::string>());
           if (!store) return reply(store.failure());
           reply(operation(*store.value(), a));
         }});
  };

  commands.push_back(
      {.name = "store.load",
       .permission = grant,
       .args = {path, {.key = "autoSave", .type = ArgType::kAny, .required = false}},
       .handler = [stores](const Json& a, const CommandContext&, const Reply& reply) {
         auto store = stores->load(a.at("path").get<std::string>(), auto_save_of(a));
         if (!store) return reply(store.failure());
         reply(Json(nullptr));
       }});
  // The "found" flag keeps a stored null apart from a missing key: the first answers {"found":
  // true, "value": null}, the second {"found": false}.
  on_store("store.get", {key}, [](KvStore& s, const Json& a) {
    auto value = s.get(a.at("key").get<std::string>());
    return value ? Json{{"found", true}, {"value", *value}} : Json{{"found", false}};
  });
  on_store("store.set", {key, {.key = "value", .type = ArgType::kAny, .required = false}},
           [](KvStore& s, const Json& a) {
             // A call without "value" stores null under the key; it does not remove the key.
             s.set(a.at("key").get<std::string>(), a.value("value", Json(nullptr)));
             return Json(nullptr);
           });
  on_store("store.has", {key},
           [](KvStore& s, const Json& a) { return Json(s.has(a.at("key").get<std::string>())); });
  on_store("store.delete", {key},
           [](KvStore& s, const Json& a) { return Json(s.erase(a.at("key").get<std::string>())); });
  // This store has no defaults, so reset and clear both empty it.
  for (const char* name : {"store.clear", "store.reset"}) {
    on_store(name, {}, [](KvStore& s, const Json&) {
      s.clear();
      return Json(nullptr);
    });
  }
  on_store("store.keys", {}, [](KvStore& s, const Json&) { return Json(s.keys()); });
  on_store("store.values", {}, [](KvStore& s, const Json&) { return Json(s.values()); });
  on_store("store.entries", {}, [](KvStore& s, const Json&) {
    // Starting from an explicit array makes an empty store answer [] and not null. A store holding
    // {"a": 1} answers [["a", 1]].
    Json out = Json::array();
    for (auto& [k, v] : s.entries()) out.push_back(Json::array({k, v}));
    return out;
  });
  on_store("store.length", {}, [](KvStore& s, const Json&) { return Json(s.length()); });

  commands.push_back(
      {.name = "store.reload",
       .permission = grant,
       .args = {path},
       .handler = [stores](const Json& a, const CommandContext&, const Reply& reply) {
         auto store = stores->get(a.at("path").get<std::string>());
         if (!store) return reply(store.failure());
         // Unlike store.save, this reads the file inside the handler, so the reply follows
         // directly.
         auto reloaded = store.value()->reload();
         if (!reloaded) return reply(reloaded.failure());
         reply(Json(nullptr));
       }});
  // The write (with its flush to disk) runs off the main thread; the answer comes when it is on
  // disk.
  commands.push_back(
      {.name = "store.save",
       .permission = grant,
       .args = {path},
       .handler = [stores, background](const Json& a, const CommandContext&, Reply reply) {
         // The lookup stays in the handler because the registry belongs to the main thread. Only
         // the store itself goes to the background, and the shared pointer in the job keeps it
         // alive until the write is done.
         auto store = stores->get(a.at("path").get<std::string>());
         if (!store) return reply(store.failure());
         background->submit([store = store.value(), reply = std::move(reply)]() mutable {
           auto saved = store->save();
           reply_later(std::move(reply), saved ? Result<Json>(Json(nullptr)) : saved.failure());
         });
       }});

  // A refused command ends the loop with its error; those added before it are not removed here.
  for (Command& command : commands)
    if (auto added = registry.add(std::move(command)); !added) return added;
  return {};
}

Result<void> add_protection_commands(bridge::CommandRegistry& registry,
                                     const std::shared_ptr<DataProtector>& protector,
                                     const std::shared_ptr<BackgroundQueue>& background) {
  // These commands need the same permission as the store, so a window that holds one set of
  // commands holds the other too.
  const std::string grant(config::permission::kStore);
  Command protect{.name = "protection.protect",
                  .permission = grant,
                  .args = {{.key = "text", .type = ArgType::kString}},
                  .handler = {}};
  protect.handler = [protector, background](const Json& a, const CommandContext&, Reply reply) {
    // The text is copied out of the arguments while the handler still runs, since the job may
    // start after the reference to them has ended.
    background->submit([protector, text = a.at("text").get<std::string>(),
                        reply = std::move(reply)]() mutable {
      auto sealed = protector->protect(text);
      reply_later(std::move(reply), sealed ? Result<Json>(Json(sealed.value())) : sealed.failure());
    });
  };
  Command unprotect{.name = "protection.unprotect",
                    .permission = grant,
                    .args = {{.key = "data", .type = ArgType::kString}},
                    .handler = {}};
  unprotect.handler = [protector, background](const Json& a, const CommandContext&, Reply reply) {
    background->submit([protector, data = a.at("data").get<std::string>(),
                        reply = std::move(reply)]() mutable {
      auto opened = protector->unprotect(data);
      reply_later(std::move(reply), opened ? Result<Json>(Json(opened.value())) : opened.failure());
    });
  };
  // The loop goes over pointers because the elements of an initializer list are const, and a
  // command held there by value could not be moved out.
  for (Command* command : {&protect, &unprotect})
    if (auto added = registry.add(std::move(*command)); !added) return added;
  return {};
}

}  // namespace zentrova::components
