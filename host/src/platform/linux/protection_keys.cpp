// Linux homes of the data-protection key: the Secret Service through libsecret, and a user-only
// key file under $XDG_CONFIG_HOME as the fallback.

#include <fcntl.h>
#include <libsecret/secret.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "components/base64.h"
#include "components/files.h"
#include "components/protection.h"

namespace zentrova::components {
namespace {

struct GErrorOwner {
  GError* error = nullptr;
  GErrorOwner() = default;
  GErrorOwner(const GErrorOwner&) = delete;
  GErrorOwner& operator=(const GErrorOwner&) = delete;
  GErrorOwner(GErrorOwner&&) = delete;
  GErrorOwner& operator=(GErrorOwner&&) = delete;
  ~GErrorOwner() {
    if (error) g_error_free(error);
  }
};

// Wipes a secret text before releasing it.
void wipe(std::string& text) {
  volatile char* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}

class SecretServiceKeyStore final : public KeyStore {
 public:
  SecretServiceKeyStore(std::string schema_name, std::string purpose)
      : schema_name_(std::move(schema_name)), purpose_(std::move(purpose)) {
    schema_ = secret_schema_new(schema_name_.c_str(), SECRET_SCHEMA_NONE, "purpose",
                                SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
  }
  SecretServiceKeyStore(const SecretServiceKeyStore&) = delete;
  SecretServiceKeyStore& operator=(const SecretServiceKeyStore&) = delete;
  SecretServiceKeyStore(SecretServiceKeyStore&&) = delete;
  SecretServiceKeyStore& operator=(SecretServiceKeyStore&&) = delete;
  ~SecretServiceKeyStore() override { secret_schema_unref(schema_); }

  Result<std::optional<std::string>> load() override {
    GErrorOwner failure;
    gchar* secret = secret_password_lookup_sync(schema_, nullptr, &failure.error, "purpose",
                                                purpose_.c_str(), nullptr);
    if (failure.error) return error(std::string("Secret Service: ") + failure.error->message);
    if (!secret) return std::optional<std::string>();
    std::string text = secret;
    secret_password_free(secret);
    auto key = base64_decode(text);
    wipe(text);
    if (!key) return error("the key kept in the Secret Service is not Base64 text");
    return std::optional<std::string>(std::move(*key));
  }

  Result<void> store(std::string_view key) override {
    std::string text = base64_encode(key);
    GErrorOwner failure;
    gboolean stored = secret_password_store_sync(
        schema_, SECRET_COLLECTION_DEFAULT, "Zentrova data protection key", text.c_str(), nullptr,
        &failure.error, "purpose", purpose_.c_str(), nullptr);
    wipe(text);
    if (!stored || failure.error)
      return error(std::string("Secret Service: ") +
                   (failure.error ? failure.error->message : "the key was not stored"));
    return {};
  }

  [[nodiscard]] std::string describe() const override { return "the Secret Service"; }

 private:
  std::string schema_name_;
  std::string purpose_;
  SecretSchema* schema_ = nullptr;
};

class KeyFileStore final : public KeyStore {
 public:
  explicit KeyFileStore(std::filesystem::path file) : file_(std::move(file)) {}

  Result<std::optional<std::string>> load() override {
    int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
      if (errno == ENOENT) return std::optional<std::string>();
      return error("cannot read the key file " + file_.string() + ": " + std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::getuid() || (info.st_mode & 077) != 0 ||
        !S_ISREG(info.st_mode)) {
      ::close(fd);
      return error("the key file " + file_.string() +
                   " is not a file that only this user can read; remove it to start over");
    }
    ::close(fd);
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

std::unique_ptr<KeyStore> make_secret_service_key_store(std::string schema, std::string purpose) {
  return std::make_unique<SecretServiceKeyStore>(std::move(schema), std::move(purpose));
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

}  // namespace zentrova::components
