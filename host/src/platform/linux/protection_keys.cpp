// Linux homes of the data-protection key: the Secret Service through libsecret, and a user-only
// key file under $XDG_CONFIG_HOME as the fallback.
//
// A Secret Service may own its bus name and never answer (a keyring daemon started by D-Bus that
// waits for an unlock prompt nobody sees). libsecret's own calls then wait for D-Bus time-outs or
// forever, so every call here runs on a private main context with a cancellable that a timer
// cancels: the caller always gets an answer within the store's answer time.

#include <fcntl.h>
#include <libsecret/secret.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <utility>

#include "common/base64.h"
#include "common/gobject_ptr.h"
#include "platform/files.h"
#include "platform/key_store.h"
#include "platform/linux/posix.h"

namespace zentrova::platform {
namespace {

// Wipes a secret text before releasing it.
void wipe(std::string& text) {
  volatile char* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}

// Runs one asynchronous libsecret call on a main context of its own (this thread's default for
// the call) and waits for it, cancelling it once `limit` has passed. The callback given to
// `start` must call finish(); it runs on this thread. Returns false when the time ran out.
class BoundedCall {
 public:
  explicit BoundedCall(std::chrono::milliseconds limit) : limit_(limit) {}

  template <typename Start>
  bool run(Start&& start) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GSource* timer = g_timeout_source_new(static_cast<guint>(limit_.count()));
    g_source_set_callback(
        timer,
        [](gpointer self) -> gboolean {
          auto* call = static_cast<BoundedCall*>(self);
          if (call->done_) return G_SOURCE_REMOVE;  // answered in the same iteration
          call->timed_out_ = true;
          g_cancellable_cancel(call->cancellable_.get());
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
    g_source_attach(timer, context);
    std::forward<Start>(start)(cancellable_.get(), this);
    // A cancelled call still completes through its callback (with a "cancelled" error), so this
    // loop ends at the latest shortly after the timer fired.
    while (!done_) g_main_context_iteration(context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return !timed_out_;
  }

  void finish() { done_ = true; }

 private:
  std::chrono::milliseconds limit_;
  GObjectPtr<GCancellable> cancellable_{g_cancellable_new()};
  bool done_ = false;
  bool timed_out_ = false;
};

class SecretServiceKeyStore final : public KeyStore {
 public:
  SecretServiceKeyStore(std::string schema_name, std::string purpose,
                        std::chrono::milliseconds answer_time)
      : schema_name_(std::move(schema_name)),
        purpose_(std::move(purpose)),
        answer_time_(answer_time),
        // Made from schema_name_, which is declared (so initialised) before it.
        schema_(secret_schema_new(schema_name_.c_str(), SECRET_SCHEMA_NONE, "purpose",
                                  SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr)) {}
  SecretServiceKeyStore(const SecretServiceKeyStore&) = delete;
  SecretServiceKeyStore& operator=(const SecretServiceKeyStore&) = delete;
  SecretServiceKeyStore(SecretServiceKeyStore&&) = delete;
  SecretServiceKeyStore& operator=(SecretServiceKeyStore&&) = delete;
  ~SecretServiceKeyStore() override { secret_schema_unref(schema_); }

  Result<std::optional<std::string>> load() override {
    struct Outcome {
      BoundedCall* call = nullptr;
      gchar* secret = nullptr;
      GError* failure = nullptr;
    } outcome;
    BoundedCall call(answer_time_);
    bool answered = call.run([&](GCancellable* cancellable, BoundedCall* self) {
      outcome.call = self;
      secret_password_lookup(
          schema_, cancellable,
          [](GObject*, GAsyncResult* result, gpointer data) {
            auto* out = static_cast<Outcome*>(data);
            out->secret = secret_password_lookup_finish(result, &out->failure);
            out->call->finish();
          },
          &outcome, "purpose", purpose_.c_str(), nullptr);
    });
    GErrorPtr failure(outcome.failure);
    std::unique_ptr<gchar, decltype(&secret_password_free)> secret(outcome.secret,
                                                                   &secret_password_free);
    if (!answered) return error(silence());
    if (failure) return error(std::string("Secret Service: ") + failure->message);
    if (!secret) return std::optional<std::string>();
    std::string text = secret.get();
    auto key = base64_decode(text);
    wipe(text);
    if (!key) return error("the key kept in the Secret Service is not Base64 text");
    return std::optional<std::string>(std::move(*key));
  }

  Result<void> store(std::string_view key) override {
    std::string text = base64_encode(key);
    struct Outcome {
      BoundedCall* call = nullptr;
      gboolean stored = FALSE;
      GError* failure = nullptr;
    } outcome;
    BoundedCall call(answer_time_);
    bool answered = call.run([&](GCancellable* cancellable, BoundedCall* self) {
      outcome.call = self;
      secret_password_store(
          schema_, SECRET_COLLECTION_DEFAULT, "Zentrova data protection key", text.c_str(),
          cancellable,
          [](GObject*, GAsyncResult* result, gpointer data) {
            auto* out = static_cast<Outcome*>(data);
            out->stored = secret_password_store_finish(result, &out->failure);
            out->call->finish();
          },
          &outcome, "purpose", purpose_.c_str(), nullptr);
    });
    wipe(text);
    GErrorPtr failure(outcome.failure);
    if (!answered) return error(silence());
    if (!outcome.stored || failure)
      return error(std::string("Secret Service: ") +
                   (failure ? failure->message : "the key was not stored"));
    return {};
  }

  [[nodiscard]] std::string describe() const override { return "the Secret Service"; }

 private:
  [[nodiscard]] std::string silence() const {
    auto ms = answer_time_.count();
    return "the Secret Service did not answer within " +
           (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms") +
           ", perhaps a locked keyring waiting for an unlock prompt";
  }

  std::string schema_name_;
  std::string purpose_;
  std::chrono::milliseconds answer_time_;
  SecretSchema* schema_;
};

class KeyFileStore final : public KeyStore {
 public:
  explicit KeyFileStore(std::filesystem::path file) : file_(std::move(file)) {}

  Result<std::optional<std::string>> load() override {
    UniqueFd fd(::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valid()) {
      if (errno == ENOENT) return std::optional<std::string>();
      return error("cannot read the key file " + file_.string() + ": " + os_error_text(errno));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || info.st_uid != ::getuid() || (info.st_mode & 077) != 0 ||
        !S_ISREG(info.st_mode)) {
      return error("the key file " + file_.string() +
                   " is not a file that only this user can read; remove it to start over");
    }
    fd.reset();
    auto content = read_whole_file(file_);
    if (!content) return error(content.error());
    if (!content.value()) return std::optional<std::string>();
    auto key = base64_decode(*content.value());
    wipe(*content.value());
    if (!key) return error("the key file " + file_.string() + " is not Base64 text");
    return std::optional<std::string>(std::move(*key));
  }

  Result<void> store(std::string_view key) override {
    std::string text = base64_encode(key);
    auto written = write_file_atomically(file_, text, FileAccess::kPrivate);
    wipe(text);
    return written;
  }

  [[nodiscard]] std::string describe() const override { return "the key file " + file_.string(); }

 private:
  std::filesystem::path file_;
};

}  // namespace

std::unique_ptr<KeyStore> make_secret_service_key_store(std::string schema, std::string purpose,
                                                        std::chrono::milliseconds answer_time) {
  return std::make_unique<SecretServiceKeyStore>(std::move(schema), std::move(purpose),
                                                 answer_time);
}

std::unique_ptr<KeyStore> make_key_file_store(std::filesystem::path file) {
  return std::make_unique<KeyFileStore>(std::move(file));
}

std::filesystem::path default_key_file_path(std::string_view identifier) {
  std::filesystem::path base;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && home[0] ? home : "/") / ".config";
  }
  return base / std::string(identifier) / "keys" / "data-protection.key";
}

}  // namespace zentrova::platform
