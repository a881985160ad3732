/*
 * Encrypts short texts into self-describing Base64 values and decrypts them again, with keys held
 * in one of two stores. A sealed value names its key slot in its second byte, so decryption goes
 * straight to the right store, while encryption tries slot 0 and falls back to slot 1. Keys are
 * loaded or created on first use and then cached in the slots, which one mutex guards together
 * with the record of the first store's failure. The format check in unprotect() has to run before
 * open_sealed(), which relies on the minimum length.
 */
#include "components/protection.h"

#include <glib.h>

#include <utility>

#include "common/base64.h"
#include "components/crypto_library.h"
#include "platform/files.h"

namespace zentrova::components {
namespace {

// Layout of a protected value before Base64: version, key slot, nonce, ciphertext, tag.
constexpr unsigned char kVersion = 1;
// The key length AES-256 needs; key_for() also uses it to refuse a stored key of another size.
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// The header is 2 + 12 = 14 bytes, so with the 16-byte tag an empty text seals to 30 bytes and a
// text of 5 bytes to 35.
constexpr size_t kHeaderSize = 2 + kNonceSize;
// Part of what the tag authenticates: changing this text makes existing protected values
// impossible to decrypt.
constexpr std::string_view kAssociatedData = "com.miravel.zentrova/protected-data/v1";

// Owns one cipher context and frees it on every return path. Copying and moving are deleted
// because two owners would free it twice. The library is held by reference and must outlive this
// object. ctx may be null when allocation fails, so users test it before the first call.
struct CipherContext {
  const CryptoLibrary& crypto;
  EVP_CIPHER_CTX* ctx;
  explicit CipherContext(const CryptoLibrary& library)
      : crypto(library), ctx(library.cipher_ctx_new()) {}
  CipherContext(const CipherContext&) = delete;
  CipherContext& operator=(const CipherContext&) = delete;
  CipherContext(CipherContext&&) = delete;
  CipherContext& operator=(CipherContext&&) = delete;
  ~CipherContext() { crypto.cipher_ctx_free(ctx); }
};

const auto* bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}
auto* bytes(std::string& s) {
  return reinterpret_cast<unsigned char*>(s.data());
}

// The version and slot are not encrypted, but binding them to the tag means that changing the slot
// byte from 0 to 1 makes decryption fail even if both slots held the same key.
std::string associated_data(unsigned char slot) {
  return std::string(kAssociatedData) + static_cast<char>(kVersion) + static_cast<char>(slot);
}

Result<std::string> seal(const CryptoLibrary& crypto, std::string_view key, unsigned char slot,
                         std::string_view plain) {
  // The buffer gets its final size at once, so each step writes its part in place and nothing is
  // appended afterwards.
  std::string out(kHeaderSize + plain.size() + kTagSize, '\0');
  out[0] = static_cast<char>(kVersion);
  out[1] = static_cast<char>(slot);
  // Every call draws a new nonce, because GCM loses its protection if a nonce is used twice with
  // one key. It lands at offset 2, where encrypt_init reads it below.
  if (crypto.rand_bytes(bytes(out) + 2, kNonceSize) != 1)
    return error("no random numbers available");
  CipherContext c(crypto);
  int length = 0;
  std::string aad = associated_data(slot);
  // The order is fixed by GCM: key and nonce, then the associated data (null output), then the
  // text, then final, and only after that can the tag be read. Each update overwrites length, so
  // at encrypt_final it holds the byte count of the text, not of the associated data.
  bool ok =
      c.ctx &&
      crypto.encrypt_init(c.ctx, crypto.aes_256_gcm(), nullptr, bytes(key), bytes(out) + 2) == 1 &&
      crypto.encrypt_update(c.ctx, nullptr, &length, bytes(aad), static_cast<int>(aad.size())) ==
          1 &&
      crypto.encrypt_update(c.ctx, bytes(out) + kHeaderSize, &length, bytes(plain),
                            static_cast<int>(plain.size())) == 1 &&
      crypto.encrypt_final(c.ctx, bytes(out) + kHeaderSize + length, &length) == 1 &&
      crypto.cipher_ctx_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagSize,
                             bytes(out) + kHeaderSize + plain.size()) == 1;
  if (!ok) return error("encryption failed");
  return out;
}

// Requires at least 30 bytes; with fewer, the subtraction for the ciphertext length would wrap
// around. At exactly 30 the ciphertext is empty.
Result<std::string> open_sealed(const CryptoLibrary& crypto, std::string_view key,
                                std::string_view sealed) {
  auto slot = static_cast<unsigned char>(sealed[1]);
  std::string_view nonce = sealed.substr(2, kNonceSize);
  std::string_view cipher = sealed.substr(kHeaderSize, sealed.size() - kHeaderSize - kTagSize);
  // Copied into a string because the control call takes a writable pointer.
  std::string tag(sealed.substr(sealed.size() - kTagSize));
  std::string plain(cipher.size(), '\0');
  CipherContext c(crypto);
  int length = 0;
  std::string aad = associated_data(slot);
  // The expected tag must be set before decrypt_final, since that call compares it. Until then the
  // bytes in plain are unverified, so they are returned only when the whole chain succeeds.
  bool ok =
      c.ctx &&
      crypto.decrypt_init(c.ctx, crypto.aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) == 1 &&
      crypto.decrypt_update(c.ctx, nullptr, &length, bytes(aad), static_cast<int>(aad.size())) ==
          1 &&
      crypto.decrypt_update(c.ctx, bytes(plain), &length, bytes(cipher),
                            static_cast<int>(cipher.size())) == 1 &&
      crypto.cipher_ctx_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, bytes(tag)) == 1 &&
      crypto.decrypt_final(c.ctx, bytes(plain) + length, &length) == 1;
  if (!ok) return error("The protected value is damaged or was protected with another key");
  return plain;
}

}  // namespace

DataProtector::DataProtector(std::unique_ptr<KeyStore> primary, std::unique_ptr<KeyStore> fallback,
                             std::string crypto_library)
    : crypto_library_(std::move(crypto_library)),
      slots_{{{std::move(primary), std::nullopt}, {std::move(fallback), std::nullopt}}} {}

// The caller must hold mutex_, as this reads and fills the slot's cache. A stored key of the wrong
// length is an error even with create set, so it is never overwritten here.
Result<std::string> DataProtector::key_for(const CryptoLibrary& crypto, Slot& slot, bool create) {
  if (slot.key) return *slot.key;
  auto loaded = slot.store->load();
  if (!loaded) return loaded.failure();
  if (loaded.value()) {
    if (loaded.value()->size() != kKeySize)
      return error("the key kept in " + slot.store->describe() + " has the wrong length");
    slot.key = *loaded.value();
    return *slot.key;
  }
  // Reading passes create as false: a new random key could not open an existing value.
  if (!create) return error("no key is kept in " + slot.store->describe());
  std::string key(kKeySize, '\0');
  if (crypto.rand_bytes(bytes(key), kKeySize) != 1) return error("no random numbers available");
  // The key is cached and returned only once it has been stored; otherwise data could be sealed
  // with a key that is gone after this run.
  auto stored = slot.store->store(key);
  if (!stored) return stored.failure();
  slot.key = key;
  return key;
}

Result<std::string> DataProtector::protect(std::string_view text) {
  auto crypto = load_crypto_library(crypto_library_);
  if (!crypto) return error("Could not protect the data: " + crypto.error());
  // Held across the key lookup, so two threads saving for the first time cannot each create a key.
  std::lock_guard lock(mutex_);
  // Once the Secret Service has failed (it may take seconds to say nothing), this run keeps
  // using the key file instead of waiting for it again on every save.
  Result<std::string> key = primary_failure_ ? Result<std::string>(error(*primary_failure_))
                                             : key_for(*crypto.value(), slots_[0], true);
  unsigned char slot = 0;
  if (!key) {
    // Any error from slot 0 leads here, including a key of the wrong length.
    primary_failure_ = key.error();
    auto fallback = key_for(*crypto.value(), slots_[1], true);
    if (!fallback)
      return error("Could not protect the data: " + key.error() + "; " + fallback.error());
    if (!warned_) {
      g_warning(
          "protection: no Secret Service is available (%s); the data-protection key is kept in "
          "%s instead",
          key.error().c_str(), slots_[1].store->describe().c_str());
      warned_ = true;
    }
    key = std::move(fallback);
    slot = 1;
  }
  auto sealed = seal(*crypto.value(), key.value(), slot, text);
  if (!sealed) return error("Could not protect the data: " + sealed.error());
  return base64_encode(sealed.value());
}

Result<std::string> DataProtector::unprotect(std::string_view protected_text) {
  auto sealed = base64_decode(protected_text);
  if (!sealed) return error("The protected value is not Base64 text");
  // The bytes are compared as unsigned, so 0xFF counts as 255 and is refused. The slot must be 0
  // or 1 because it indexes slots_ below.
  if (sealed->size() < kHeaderSize + kTagSize ||
      static_cast<unsigned char>((*sealed)[0]) != kVersion ||
      static_cast<unsigned char>((*sealed)[1]) > 1)
    return error("The value is not in the protected format");
  auto crypto = load_crypto_library(crypto_library_);
  if (!crypto) return error("Could not read the protected value: " + crypto.error());
  std::lock_guard lock(mutex_);
  // The recorded failure of slot 0 is not consulted here, so values made with that key still try
  // its store.
  auto key = key_for(*crypto.value(), slots_[static_cast<unsigned char>((*sealed)[1])], false);
  if (!key) return error("The key of the protected value is not available: " + key.error());
  return open_sealed(*crypto.value(), key.value(), *sealed);
}

}  // namespace zentrova::components
