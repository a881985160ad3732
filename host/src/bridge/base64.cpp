/*
 * Hands the bytes to the shared base64 encoder.
 */
#include "bridge/base64.h"

#include "common/base64.h"

namespace zentrova::bridge {

std::string base64_encode(std::string_view bytes) {
  // The qualified name matters: unqualified, this function would call itself.
  return zentrova::base64_encode(bytes);
}

}  // namespace zentrova::bridge
