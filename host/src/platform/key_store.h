#pragma once

// Where a data-protection key is kept: the desktop's secret store, or a user-only key file. One
// implementation per platform (src/platform/<os>/key_store_*.cpp). Calls may block (D-Bus):
// never call them on the main thread. No key is logged.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace zentrova::platform {

class KeyStore {
 public:
  KeyStore() = default;
  KeyStore(const KeyStore&) = delete;
  KeyStore& operator=(const KeyStore&) = delete;
  KeyStore(KeyStore&&) = delete;
  KeyStore& operator=(KeyStore&&) = delete;
  virtual ~KeyStore() = default;

  /// The stored key (raw bytes), nullopt when none is stored yet, or an error when the store
  /// cannot be reached.
  virtual Result<std::optional<std::string>> load() = 0;
  /// Stores `key` (raw bytes).
  virtual Result<void> store(std::string_view key) = 0;
  /// Says where the key is kept, for log lines ("the Secret Service", a file path).
  [[nodiscard]] virtual std::string describe() const = 0;
};

/// How long a Secret Service call may take before it counts as unanswered. A keyring that owns
/// its bus name but never replies (one waiting for an unlock prompt nobody sees) must not hold
/// the sign-in: after this the protector falls back to the key file.
inline constexpr std::chrono::milliseconds kSecretServiceAnswerTime{5000};

/// The key kept in the Secret Service (libsecret on Linux), under `schema` with the attribute
/// purpose = `purpose`. Each call gives up after `answer_time` with an error that says so.
std::unique_ptr<KeyStore> make_secret_service_key_store(
    std::string schema, std::string purpose,
    std::chrono::milliseconds answer_time = kSecretServiceAnswerTime);

/// The key kept in a file readable only by the user; a file that others could read is refused.
std::unique_ptr<KeyStore> make_key_file_store(std::filesystem::path file);

/// Where the fallback key file lives for an application identifier, apart from the data folder
/// ($XDG_CONFIG_HOME/<identifier>/keys/data-protection.key on Linux).
std::filesystem::path default_key_file_path(std::string_view identifier);

}  // namespace zentrova::platform
