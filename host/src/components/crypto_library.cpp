#include "components/crypto_library.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/shared_library.h"

namespace zentrova::components {
namespace {

using platform::resolve_function;

Result<const CryptoLibrary*> load(const std::string& name) {
  auto handle = platform::open_shared_library(name);
  if (!handle) {
    return error("Data protection needs the library " + name +
                 " (Debian package libssl3), which could not be loaded: " + handle.error());
  }
  void* crypto = handle.value();
  // Kept for the life of the process, as is the library.
  auto library = std::make_unique<CryptoLibrary>();
  std::string missing;
  resolve_function(crypto, "EVP_CIPHER_CTX_new", library->cipher_ctx_new, missing);
  resolve_function(crypto, "EVP_CIPHER_CTX_free", library->cipher_ctx_free, missing);
  resolve_function(crypto, "EVP_CIPHER_CTX_ctrl", library->cipher_ctx_ctrl, missing);
  resolve_function(crypto, "EVP_aes_256_gcm", library->aes_256_gcm, missing);
  resolve_function(crypto, "EVP_EncryptInit_ex", library->encrypt_init, missing);
  resolve_function(crypto, "EVP_EncryptUpdate", library->encrypt_update, missing);
  resolve_function(crypto, "EVP_EncryptFinal_ex", library->encrypt_final, missing);
  resolve_function(crypto, "EVP_DecryptInit_ex", library->decrypt_init, missing);
  resolve_function(crypto, "EVP_DecryptUpdate", library->decrypt_update, missing);
  resolve_function(crypto, "EVP_DecryptFinal_ex", library->decrypt_final, missing);
  resolve_function(crypto, "RAND_bytes", library->rand_bytes, missing);
  if (!missing.empty()) {
    return error("The library " + name + " lacks the function " + missing +
                 " that data protection needs (it needs OpenSSL 3)");
  }
  return library.release();
}

}  // namespace

Result<const CryptoLibrary*> load_crypto_library(const std::string& name) {
  // Each name is tried once: a failure is remembered and told again to every later caller.
  static std::mutex mutex;
  static std::map<std::string, Result<const CryptoLibrary*>, std::less<>> loaded;
  std::lock_guard lock(mutex);
  auto found = loaded.find(name);
  if (found == loaded.end()) found = loaded.emplace(name, load(name)).first;
  return found->second;
}

}  // namespace zentrova::components
