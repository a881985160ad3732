#pragma once

// OpenSSL's libcrypto, loaded when data is first protected or unprotected instead of when the
// program starts: linked, its relocation alone touched over a megabyte of its pages at every
// start, and a start without stored tokens (the login screen) never uses it.

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <string>

#include "common/result.h"

namespace zentrova::components {

/// The libcrypto shared library data protection loads (Debian's libssl3).
inline constexpr const char* kCryptoLibraryName = "libcrypto.so.3";

/// The functions of libcrypto that data protection calls, resolved from the loaded library.
struct CryptoLibrary {
  decltype(&EVP_CIPHER_CTX_new) cipher_ctx_new = nullptr;
  decltype(&EVP_CIPHER_CTX_free) cipher_ctx_free = nullptr;
  decltype(&EVP_CIPHER_CTX_ctrl) cipher_ctx_ctrl = nullptr;
  decltype(&EVP_aes_256_gcm) aes_256_gcm = nullptr;
  decltype(&EVP_EncryptInit_ex) encrypt_init = nullptr;
  decltype(&EVP_EncryptUpdate) encrypt_update = nullptr;
  decltype(&EVP_EncryptFinal_ex) encrypt_final = nullptr;
  decltype(&EVP_DecryptInit_ex) decrypt_init = nullptr;
  decltype(&EVP_DecryptUpdate) decrypt_update = nullptr;
  decltype(&EVP_DecryptFinal_ex) decrypt_final = nullptr;
  decltype(&RAND_bytes) rand_bytes = nullptr;
};

/// libcrypto loaded from the shared library `name`, once per name for the life of the process;
/// an error that names the library and says why it cannot be used. Any thread.
Result<const CryptoLibrary*> load_crypto_library(const std::string& name);

}  // namespace zentrova::components
