#pragma once

// Per-user data protection for the token record: protect() encrypts text with a random 256-bit
// key (AES-256-GCM) and returns Base64 text; unprotect() reverses it and fails cleanly for a
// changed, foreign or malformed value. The key lives in the Secret Service when one answers, and
// otherwise in a user-only key file kept apart from the data (with a warning in the log). Each
// protected value records which of the two keys made it, so it stays readable as long as that
// key exists. Calls may block (D-Bus): never call them on the main thread. No secret is logged.

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "components/crypto_library.h"
#include "platform/key_store.h"

namespace zentrova::components {

using platform::KeyStore;

class DataProtector {
 public:
  /// `crypto_library`: the libcrypto loaded with the first protect() or unprotect() (tests name
  /// a missing one).
  DataProtector(std::unique_ptr<KeyStore> primary, std::unique_ptr<KeyStore> fallback,
                std::string crypto_library = kCryptoLibraryName);

  /// Encrypts `text`; the result is Base64 text.
  Result<std::string> protect(std::string_view text);
  /// Decrypts what protect() returned. Errors: not Base64, unknown format, key not available,
  /// damaged or made by another key.
  Result<std::string> unprotect(std::string_view protected_text);

 private:
  struct Slot {
    std::unique_ptr<KeyStore> store;
    std::optional<std::string> key;  // cached once loaded or created
  };
  static Result<std::string> key_for(const CryptoLibrary& crypto, Slot& slot, bool create);
  const std::string crypto_library_;

  std::mutex mutex_;
  std::array<Slot, 2> slots_;
  std::optional<std::string> primary_failure_;  // why the Secret Service failed in this run
  bool warned_ = false;
};

}  // namespace zentrova::components
