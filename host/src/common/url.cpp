/*
 * Turns a text into a Url of scheme, host, port, path and query, and writes such a Url back as
 * text, close to how the WHATWG URL rules do it. parse() peels the input from the left: scheme
 * first, then the authority, path and query; user info and the fragment are thrown away. The host
 * goes through parse_host(), which picks between a bracketed IPv6 address, a dotted IPv4 address,
 * a mapped domain name and an opaque host, and gives each one a single spelling. Whether the
 * scheme is special decides much of this: backslashes as separators, a required host, domain
 * mapping and the escaping rules. The UTF-8 helpers further down wrap GLib's functions so that NUL
 * bytes and malformed sequences have defined results. Nothing here keeps state between calls.
 */
#include "common/url.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace zentrova::url {
namespace {

// Each failure of parse() carries one of these texts. They are passed to the one-argument error(),
// so their kind is ErrorCode::kFailed and only the text tells them apart.
constexpr std::string_view kEmptyHost = "empty host";
constexpr std::string_view kInvalidPort = "invalid port number";
constexpr std::string_view kInvalidIpv4 = "invalid IPv4 address";
constexpr std::string_view kInvalidIpv6 = "invalid IPv6 address";
constexpr std::string_view kInvalidDomainChar = "invalid domain character";
constexpr std::string_view kInvalidIdn = "invalid international domain name";
constexpr std::string_view kRelative = "relative URL without a base";

// The character tests compare plain ranges instead of using the C library's, so the locale has no
// say and bytes of 0x80 and above fail whether char is signed or not.
bool is_ascii_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_ascii_hex(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
char to_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
// Requires a character that passed is_ascii_hex(); for others the result is meaningless. 'F'
// becomes 'f' and gives 5 + 10 = 15.
int hex_value(char c) {
  if (is_ascii_digit(c)) return c - '0';
  return to_lower(c) - 'a' + 10;
}

// A scheme without a known port, "file" included, gives nullopt, which compares unequal to every
// number; parse() relies on that to keep an explicit port for such schemes.
std::optional<int> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

// Decodes in one pass and copies a "%" without two hex digits after it unchanged. "%41" gives 4 *
// 16 + 1 = 65, "A", while "%2541" gives "%41" and is not decoded again.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && is_ascii_hex(text[i + 1]) &&
        is_ascii_hex(text[i + 2])) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The byte must be unsigned: the shift then yields an index from 0 to 15. 0xE9 is written as
// "%E9".
void percent_encode_byte(std::string& out, unsigned char byte) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0xF]);
}

// "%" is absent on purpose of the result: escapes already in the input pass through and are not
// escaped twice. Callers hand over unsigned bytes, so c > 0x7E takes in every byte of a non-ASCII
// character.
bool in_path_encode_set(unsigned char c) {
  return c < 0x20 || c > 0x7E || c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' ||
         c == '?' || c == '`' || c == '{' || c == '}';
}

// Unlike in a path, "?" stays as it is, since only the first one starts the query. The single
// quote is escaped for special schemes only.
bool in_query_encode_set(unsigned char c, bool special) {
  return c < 0x20 || c > 0x7E || c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' ||
         (special && c == '\'');
}

// "%" is allowed here because a host of a non-special scheme keeps its escapes undecoded.
bool is_forbidden_host_char(unsigned char c) {
  return c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || c == '/' ||
         c == ':' || c == '<' || c == '>' || c == '?' || c == '@' || c == '[' || c == '\\' ||
         c == ']' || c == '^' || c == '|';
}

// Applied after percent-decoding, so a "%" still present is either a malformed escape or the
// product of a double one; both are refused.
bool is_forbidden_domain_char(unsigned char c) {
  return is_forbidden_host_char(c) || c < 0x20 || c == '%' || c == 0x7F;
}

// Parses one IPv4 part: decimal, octal with a leading 0, or hexadecimal with "0x".
std::optional<uint64_t> parse_ipv4_number(std::string_view part) {
  // An empty part, as in "1..2", is no number, whereas a bare "0x" counts as zero further down.
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    // "010" is therefore 8, and "09" is refused because 9 is no octal digit. A lone "0" is too
    // short for this branch and stays decimal.
    radix = 8;
    part.remove_prefix(1);
  }
  if (part.empty()) return 0;
  uint64_t value = 0;
  for (char c : part) {
    int digit = -1;
    if (radix == 16 && is_ascii_hex(c)) digit = hex_value(c);
    if (radix == 10 && is_ascii_digit(c)) digit = c - '0';
    if (radix == 8 && c >= '0' && c <= '7') digit = c - '0';
    if (digit < 0) return std::nullopt;
    value = value * radix + digit;
    if (value > 0xFFFFFFFFULL) value = 0x100000000ULL;  // saturate: too large either way
  }
  return value;
}

// Always returns at least one part, so callers may use back() unchecked; neighbouring separators
// give empty parts. The parts are views into `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// Decides whether a domain must be read as IPv4. Only the last label counts, after one trailing
// dot is ignored: "foo.1" is true and then fails in parse_ipv4(), instead of passing as a name.
// Plain digits count even when they are bad octal, such as "09".
bool ends_in_a_number(std::string_view host) {
  auto parts = split(host, '.');
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  if (!last.empty()) {
    bool digits = true;
    for (char c : last) digits = digits && is_ascii_digit(c);
    if (digits) return true;
  }
  if (last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X')) {
    return std::ranges::all_of(last.substr(2), [](char c) { return is_ascii_hex(c); });
  }
  return false;
}

Result<std::string> parse_ipv4(std::string_view host) {
  auto parts = split(host, '.');
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return error(std::string(kInvalidIpv4));
  std::vector<uint64_t> numbers;
  for (std::string_view part : parts) {
    auto number = parse_ipv4_number(part);
    if (!number) return error(std::string(kInvalidIpv4));
    numbers.push_back(*number);
  }
  for (size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return error(std::string(kInvalidIpv4));
  // The shift is 32 for one number and 8 for four. A part saturated to 2^32 by parse_ipv4_number()
  // fails against each of these limits.
  uint64_t limit = 1ULL << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return error(std::string(kInvalidIpv4));
  uint64_t address = numbers.back();
  for (size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return std::to_string((address >> 24) & 0xFF) + "." + std::to_string((address >> 16) & 0xFF) +
         "." + std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

// Parses the text between the brackets of an IPv6 host (the WHATWG IPv6 parser: up to eight
// pieces of at most four hex digits, one "::", an optional dotted IPv4 tail) and writes it in its
// canonical form: lower case, no leading zeros, the longest run of two or more zero pieces as "::".
Result<std::string> parse_ipv6(std::string_view input) {
  // `piece` is the next slot of `address` to fill, and `compress` is the slot just after the "::"
  // gap, unset until one is seen.
  const auto failure = [] { return Result<std::string>(error(std::string(kInvalidIpv6))); };
  std::array<uint16_t, 8> address{};
  size_t piece = 0;
  std::optional<size_t> compress;
  size_t p = 0;
  const size_t size = input.size();
  // A leading colon is valid only as half of "::". Both are consumed here, because the loop
  // expects the first colon of a pair to have been taken by the group before it.
  if (p < size && input[p] == ':') {
    if (p + 1 >= size || input[p + 1] != ':') return failure();
    p += 2;
    compress = ++piece;
  }
  while (p < size) {
    // Input is left over although all eight slots are taken.
    if (piece == 8) return failure();
    // The group before consumed one colon, so a colon here completes a "::". A second gap would
    // make the length of both ambiguous and is refused.
    if (input[p] == ':') {
      if (compress) return failure();
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    size_t length = 0;
    while (length < 4 && p < size && is_ascii_hex(input[p])) {
      value = value * 16 + static_cast<unsigned>(hex_value(input[p]));
      ++p;
      ++length;
    }
    if (p < size && input[p] == '.') {
      // The last 32 bits written as a dotted IPv4 address.
      if (length == 0 || piece > 6) return failure();
      // The digits just read were taken as hexadecimal, so step back and read them again as
      // decimal.
      p -= length;
      int numbers_seen = 0;
      while (p < size) {
        if (numbers_seen > 0) {
          if (input[p] != '.' || numbers_seen >= 4) return failure();
          ++p;
        }
        if (p >= size || !is_ascii_digit(input[p])) return failure();
        // Unset means that no digit has been read yet, which tells a lone "0" (allowed) from a "0"
        // followed by more digits.
        std::optional<unsigned> number;
        while (p < size && is_ascii_digit(input[p])) {
          auto digit = static_cast<unsigned>(input[p] - '0');
          if (number && *number == 0) return failure();  // no leading zero
          number = number.value_or(0) * 10 + digit;
          if (*number > 255) return failure();
          ++p;
        }
        // Two decimal numbers share one 16-bit piece: 192 then 168 gives 192 * 0x100 + 168 =
        // 0xC0A8. The slot advances after the second and the fourth number.
        address[piece] = static_cast<uint16_t>(address[piece] * 0x100 + *number);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return failure();
      break;
    }
    if (p < size) {
      if (input[p] != ':') return failure();
      ++p;
      // A single colon at the end is an error; in "1::" a second colon is still waiting, so the
      // loop goes on.
      if (p >= size) return failure();
    }
    if (length == 0) return failure();
    address[piece++] = static_cast<uint16_t>(value);
  }
  if (compress) {
    // Moves the pieces written after the gap to the end, last one first, leaving zeros between.
    // "1::2:3" is stored as 1, 0, 2, 3 with compress 2 and piece 4: two swaps move 3 to slot 7 and
    // 2 to slot 6.
    size_t swaps = piece - *compress;
    for (size_t at = 7; at != 0 && swaps > 0; --at, --swaps)
      std::swap(address[at], address[*compress + swaps - 1]);
  } else if (piece != 8) {
    return failure();
  }

  // The first longest run of at least two zero pieces is written as "::".
  std::optional<size_t> run_start;
  // Starting at 1 keeps a lone zero piece from being shortened, and the strict comparison below
  // lets the first of equally long runs win.
  size_t run_length = 1;
  for (size_t i = 0; i < 8;) {
    size_t j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > run_length) {
      run_start = i;
      run_length = j - i;
    }
    i = j == i ? i + 1 : j;
  }
  static constexpr std::string_view kHexDigits = "0123456789abcdef";
  std::string out = "[";
  for (size_t i = 0; i < 8; ++i) {
    if (run_start && i == *run_start) {
      // A piece before the run has already written its own colon, so one more is enough; at the
      // very start both are needed. The index then jumps to the last piece of the run.
      out += i == 0 ? "::" : ":";
      i += run_length - 1;
      continue;
    }
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      unsigned digit = (address[i] >> shift) & 0xFU;
      // Skips leading zeros, but the last digit is written regardless, so a zero piece becomes "0"
      // and 0x00A0 becomes "a0".
      if (digit != 0 || started || shift == 0) {
        out.push_back(kHexDigits[digit]);
        started = true;
      }
    }
    if (i != 7) out.push_back(':');
  }
  out.push_back(']');
  return out;
}

// For a special scheme the order matters: decode escapes, check UTF-8, map to ASCII, lower-case,
// and only then test for forbidden characters and IPv4. Testing sooner would miss characters that
// decoding or mapping brings in, such as "%2F" turning into "/".
Result<std::string> parse_host(std::string_view text, bool special) {
  if (text.starts_with("[")) {
    if (!text.ends_with("]")) return error(std::string(kInvalidIpv6));
    return parse_ipv6(text.substr(1, text.size() - 2));
  }
  if (!special) {
    for (unsigned char c : text)
      if (is_forbidden_host_char(c)) return error(std::string(kInvalidDomainChar));
    // An opaque host is neither decoded nor lower-cased; only control and non-ASCII bytes are
    // escaped.
    std::string out;
    for (unsigned char c : text) {
      if (c < 0x20 || c > 0x7E) {
        percent_encode_byte(out, c);
      } else {
        out.push_back(static_cast<char>(c));
      }
    }
    return out;
  }
  std::string domain = percent_decode(text);
  if (!is_valid_utf8(domain)) return error(std::string(kInvalidIdn));
  // Domain to ASCII: international labels are mapped (full-width forms, other dots, case) and
  // written in Punycode by GLib's IDNA code; ASCII is only lower-cased. The checks below run on
  // the mapped name, so a full-width digit or slash cannot slip past them.
  if (domain.find('\0') != std::string::npos) return error(std::string(kInvalidDomainChar));
  if (std::ranges::any_of(domain, [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    // GLib returns a newly allocated string, or null when the name cannot be converted; the
    // pointer frees it on each way out.
    std::unique_ptr<gchar, decltype(&g_free)> ascii(g_hostname_to_ascii(domain.c_str()), &g_free);
    if (!ascii) return error(std::string(kInvalidIdn));
    domain = ascii.get();
  }
  for (char& c : domain) c = to_lower(c);
  if (domain.empty()) return error(std::string(kEmptyHost));
  for (unsigned char c : domain)
    if (is_forbidden_domain_char(c)) return error(std::string(kInvalidDomainChar));
  if (ends_in_a_number(domain)) return parse_ipv4(domain);
  return domain;
}

// The escaped spellings count as dots too, so "%2e%2e" climbs a level just as ".." does and cannot
// stay behind in the path as ordinary text.
bool is_single_dot(std::string_view s) {
  return s == "." || s == "%2e" || s == "%2E";
}
bool is_double_dot(std::string_view s) {
  if (s.size() == 2) return s == "..";
  std::string lower;
  for (char c : s) lower.push_back(to_lower(c));
  return lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// Resolves dot segments while it splits, then joins the remaining segments with "/". Backslashes
// separate only for special schemes and come out as "/". "/a/b/../c" becomes "/a/c", and ".." at
// the root has nothing to remove and is ignored.
std::string serialize_path(std::string_view input, bool special) {
  std::vector<std::string> segments;
  size_t start = 0;
  auto is_separator = [&](char c) { return c == '/' || (special && c == '\\'); };
  // The path begins after its leading separator; an empty input is the root path.
  if (!input.empty() && is_separator(input[0])) start = 1;
  if (input.empty()) return "/";
  while (true) {
    size_t end = start;
    while (end < input.size() && !is_separator(input[end])) ++end;
    std::string_view segment = input.substr(start, end - start);
    bool last = end >= input.size();
    if (is_double_dot(segment)) {
      if (!segments.empty()) segments.pop_back();
      // A dot segment at the end leaves an empty segment, which keeps the trailing slash:
      // "/a/b/.." becomes "/a/", not "/a".
      if (last) segments.emplace_back();
    } else if (is_single_dot(segment)) {
      if (last) segments.emplace_back();
    } else {
      std::string encoded;
      for (unsigned char c : segment) {
        if (in_path_encode_set(c)) {
          percent_encode_byte(encoded, c);
        } else {
          encoded.push_back(static_cast<char>(c));
        }
      }
      segments.push_back(std::move(encoded));
    }
    if (last) break;
    start = end + 1;
  }
  std::string out;
  for (const auto& segment : segments) out += "/" + segment;
  return out.empty() ? "/" : out;
}

std::string encode_query(std::string_view query, bool special) {
  std::string out;
  for (unsigned char c : query) {
    if (in_query_encode_set(c, special)) {
      percent_encode_byte(out, c);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

// Reads the code point at `pos`, which must be below text.size(), and moves `pos` past it. On
// malformed input `pos` stays where it was.
std::optional<char32_t> decode_utf8(std::string_view text, size_t& pos) {
  // GLib refuses U+0000 (its strings end there); here a NUL byte is a code point like any other.
  if (text[pos] == '\0') {
    ++pos;
    return U'\0';
  }
  const gchar* at = text.data() + pos;
  gunichar c = g_utf8_get_char_validated(at, static_cast<gssize>(text.size() - pos));
  // (gunichar)-1 is a malformed sequence, (gunichar)-2 one cut off by the end of the text.
  if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return std::nullopt;
  pos += g_utf8_skip[static_cast<unsigned char>(*at)];
  return c;
}

bool is_valid_utf8(std::string_view text) {
  // GLib's check stops at a NUL byte, so each piece between NULs is checked on its own.
  size_t start = 0;
  while (true) {
    // Without a further NUL the count passed to substr() is larger than the remainder, and
    // substr() cuts it to the end of the text.
    size_t nul = text.find('\0', start);
    std::string_view piece = text.substr(start, nul - start);
    if (!g_utf8_validate_len(piece.data(), piece.size(), nullptr)) return false;
    if (nul == std::string_view::npos) return true;
    start = nul + 1;
  }
}

bool is_unicode_whitespace(char32_t c) {
  // GLib's space test covers the separators (Zs, Zl, Zp) and tab, line feed, form feed and
  // carriage return; White_Space adds the vertical tab and the next-line control.
  return c == U'\v' || c == 0x85 || g_unichar_isspace(c);
}

// Works on whole code points, since white space such as U+3000 takes several bytes. The result is
// a view into `text`.
std::string_view trim_unicode_whitespace(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t next = begin;
    auto c = decode_utf8(text, next);
    if (!c || !is_unicode_whitespace(*c)) break;
    begin = next;
  }
  // Trailing: step back to the start of each code point; a malformed one ends the trim.
  size_t end = text.size();
  while (end > begin) {
    // Gives null when no byte in the range can start a character; `at` then falls back to `begin`,
    // and decoding fails there. The probe != end test below catches a stray byte after a space:
    // the space decodes but ends too early, so nothing is cut.
    const gchar* start = g_utf8_find_prev_char(text.data() + begin, text.data() + end);
    size_t at = start ? static_cast<size_t>(start - text.data()) : begin;
    size_t probe = at;
    auto c = decode_utf8(text, probe);
    if (!c || probe != end || !is_unicode_whitespace(*c)) break;
    end = at;
  }
  return text.substr(begin, end - begin);
}

// Takes absolute URLs only. As a scheme is just letters, digits, "+", "-" and "." before a colon,
// "example.com:80" parses with the scheme "example.com" and the opaque path "80".
Result<Url> parse(std::string_view raw) {
  // Leading and trailing C0 controls and spaces are dropped; tabs and newlines anywhere too.
  while (!raw.empty() && static_cast<unsigned char>(raw.front()) <= 0x20) raw.remove_prefix(1);
  while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 0x20) raw.remove_suffix(1);
  std::string input;
  input.reserve(raw.size());
  for (char c : raw)
    if (c != '\t' && c != '\n' && c != '\r') input.push_back(c);

  Url url;
  size_t colon = 0;
  if (input.empty() || !is_ascii_alpha(input[0])) return error(std::string(kRelative));
  while (colon < input.size() &&
         (is_ascii_alpha(input[colon]) || is_ascii_digit(input[colon]) || input[colon] == '+' ||
          input[colon] == '-' || input[colon] == '.'))
    ++colon;
  if (colon >= input.size() || input[colon] != ':') return error(std::string(kRelative));
  for (char c : std::string_view(input).substr(0, colon)) url.scheme.push_back(to_lower(c));
  // `rest` and the views cut from it point into `input`, which must not change from here on; what
  // goes into `url` is copied.
  std::string_view rest = std::string_view(input).substr(colon + 1);
  bool special = is_special_scheme(url.scheme);

  auto is_authority_end = [&](char c) {
    return c == '/' || c == '?' || c == '#' || (special && c == '\\');
  };
  bool has_authority = false;
  if (special && url.scheme != "file") {
    while (!rest.empty() && (rest[0] == '/' || rest[0] == '\\')) rest.remove_prefix(1);
    has_authority = true;
  } else if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    has_authority = true;
  }

  if (has_authority) {
    size_t end = 0;
    while (end < rest.size() && !is_authority_end(rest[end])) ++end;
    std::string_view authority = rest.substr(0, end);
    rest.remove_prefix(end);
    // The last "@" ends the user info, so in "a@b@host" the host is "host". The user info itself
    // is dropped.
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
      authority.remove_prefix(at + 1);
      if (authority.empty() && special) return error(std::string(kEmptyHost));
    }
    std::string_view host_text = authority;
    std::string_view port_text;
    bool has_port = false;
    // The colons inside an IPv6 address are no port separator, so the search starts at the closing
    // bracket: in "[::1]:80" it starts at 4 and finds the colon at 5.
    size_t bracket_end = authority.starts_with("[") ? authority.find(']') : 0;
    if (bracket_end == std::string_view::npos) return error(std::string(kInvalidIpv6));
    size_t port_colon = authority.find(':', bracket_end);
    if (port_colon != std::string_view::npos) {
      host_text = authority.substr(0, port_colon);
      port_text = authority.substr(port_colon + 1);
      has_port = true;
    }
    if (host_text.empty()) {
      // A port needs a host, for every scheme ("zentrova://:8877/" is no URL).
      if ((special && url.scheme != "file") || has_port) return error(std::string(kEmptyHost));
    } else {
      auto host = parse_host(host_text, special);
      if (!host) return error(host.error());
      url.host = std::move(host).value();
    }
    // For files "localhost" means the same as no host, so both forms give an equal Url.
    if (url.scheme == "file" && url.host == "localhost") url.host.clear();
    if (has_port && !port_text.empty()) {
      // The limit is tested after each digit, so a long run of digits cannot overflow. Leading
      // zeros are harmless: "0080" is 80.
      long value = 0;
      for (char c : port_text) {
        if (!is_ascii_digit(c)) return error(std::string(kInvalidPort));
        value = value * 10 + (c - '0');
        if (value > 65535) return error(std::string(kInvalidPort));
      }
      if (url.scheme == "file") return error(std::string(kInvalidPort));
      if (default_port(url.scheme) != static_cast<int>(value)) url.port = static_cast<int>(value);
    }
  }

  size_t path_end = 0;
  while (path_end < rest.size() && rest[path_end] != '?' && rest[path_end] != '#') ++path_end;
  std::string_view path = rest.substr(0, path_end);
  if (special || has_authority || path.starts_with('/')) {
    url.path = (special || !path.empty()) ? serialize_path(path, special) : "";
  } else {
    // An opaque path ("mailto:a@b"): only controls and non-ASCII bytes are encoded, and a space
    // right before "?" or "#" (else it would be lost as trailing space once the rest is gone).
    for (size_t i = 0; i < path.size(); ++i) {
      auto c = static_cast<unsigned char>(path[i]);
      if (c < 0x20 || c > 0x7E || (c == ' ' && i + 1 == path.size() && path_end < rest.size())) {
        percent_encode_byte(url.path, c);
      } else {
        url.path.push_back(static_cast<char>(c));
      }
    }
  }
  rest.remove_prefix(path_end);
  // A bare "?" sets an empty query, which serialize() writes back as "?"; without one the query
  // stays unset. Whatever follows "#" is ignored.
  if (rest.starts_with("?")) {
    size_t hash = rest.find('#');
    url.query =
        encode_query(rest.substr(1, hash == std::string_view::npos ? hash : hash - 1), special);
  }
  return url;
}

std::string serialize(const Url& url) {
  std::string text = url.scheme + ":";
  if (!url.host.empty() || is_special_scheme(url.scheme)) {
    text += "//" + url.host;
    if (url.port) text += ":" + std::to_string(*url.port);
  } else if (url.path.starts_with("//")) {
    // Without this, the path's first segment would read back as a host.
    text += "/.";
  }
  text += url.path;
  if (url.query) text += "?" + *url.query;
  return text;
}

}  // namespace zentrova::url
