#include "common/base64.h"

#include <glib.h>

#include <algorithm>

namespace zentrova {
namespace {

bool in_alphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

// GLib's decoder skips characters outside the alphabet and accepts any length; the bridge's
// values must be exactly padded Base64, so the text is checked first.
bool is_padded_base64(std::string_view text) {
  if (text.size() % 4 != 0) return false;
  size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const std::string_view data = text.substr(0, text.size() - padding);
  return std::all_of(data.begin(), data.end(), in_alphabet);
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  // Encoded straight into the result: no second copy of a large body.
  std::string out((bytes.size() / 3 + 1) * 4 + 4, '\0');
  gint state = 0;
  gint save = 0;
  const auto* data = reinterpret_cast<const guchar*>(bytes.data());
  gsize written = g_base64_encode_step(data, bytes.size(), FALSE, out.data(), &state, &save);
  written += g_base64_encode_close(FALSE, out.data() + written, &state, &save);
  out.resize(written);
  return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
  if (!is_padded_base64(text)) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  gint state = 0;
  guint save = 0;
  gsize length = g_base64_decode_step(text.data(), text.size(),
                                      reinterpret_cast<guchar*>(out.data()), &state, &save);
  out.resize(length);
  return out;
}

}  // namespace zentrova
