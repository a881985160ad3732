/*
 * Fills a table of libcrypto functions at run time. load_crypto_library passes the library name
 * and the resolve callback to the platform loader, and resolve pairs each symbol name with the
 * field that receives its address, sharing one string for what is missing.
 */
#include "components/crypto_library.h"

#include "platform/shared_library.h"

namespace zentrova::components {
namespace {

using platform::resolve_function;

// Matching encrypt and decrypt functions have the same signature, so swapped names would still
// compile. Check each string against its field when editing.
void resolve(void* crypto, CryptoLibrary& library, std::string& missing) {
  resolve_function(crypto, "EVP_CIPHER_CTX_new", library.cipher_ctx_new, missing);
  resolve_function(crypto, "EVP_CIPHER_CTX_free", library.cipher_ctx_free, missing);
  resolve_function(crypto, "EVP_CIPHER_CTX_ctrl", library.cipher_ctx_ctrl, missing);
  resolve_function(crypto, "EVP_aes_256_gcm", library.aes_256_gcm, missing);
  resolve_function(crypto, "EVP_EncryptInit_ex", library.encrypt_init, missing);
  resolve_function(crypto, "EVP_EncryptUpdate", library.encrypt_update, missing);
  resolve_function(crypto, "EVP_EncryptFinal_ex", library.encrypt_final, missing);
  resolve_function(crypto, "EVP_DecryptInit_ex", library.decrypt_init, missing);
  resolve_function(crypto, "EVP_DecryptUpdate", library.decrypt_update, missing);
  resolve_function(crypto, "EVP_DecryptFinal_ex", library.decrypt_final, missing);
  resolve_function(crypto, "RAND_bytes", library.rand_bytes, missing);
}

}  // namespace

Result<const CryptoLibrary*> load_crypto_library(const std::string& name) {
  return platform::load_library_table<CryptoLibrary>(
      name, {.purpose = "data protection", .package = "libssl3", .versions = "OpenSSL 3"},
      &resolve);
}

}  // namespace zentrova::components
