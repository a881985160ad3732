// The URL parser against the inputs that trip WHATWG parsers: short and hexadecimal IPv4 forms and
// their overflow, IPv6 forms and their canonical text, backslashes, encoded dot segments, opaque
// schemes, user info and international domain names. Expected values are what a browser's URL
// parser gives.

#include "common/url.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <utility>

namespace zentrova::url {
namespace {

struct Case {
  const char* input;
  const char* host;  // nullptr: the parse fails with `failure`
  std::optional<int> port;
  const char* path;
  std::optional<std::string> query;
  const char* failure;
};

Case ok(const char* input, const char* host, std::optional<int> port, const char* path,
        std::optional<std::string> query = std::nullopt) {
  return {input, host, port, path, std::move(query), nullptr};
}
Case fails(const char* input, const char* failure) {
  return {input, nullptr, std::nullopt, nullptr, std::nullopt, failure};
}

void check(const Case& c, std::string_view scheme = "") {
  SCOPED_TRACE(c.input);
  auto parsed = parse(c.input);
  if (!c.host) {
    ASSERT_FALSE(parsed.ok()) << "parsed to host " << parsed.value().host;
    EXPECT_EQ(parsed.error(), c.failure);
    return;
  }
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  if (!scheme.empty()) {
    EXPECT_EQ(parsed.value().scheme, scheme);
  }
  EXPECT_EQ(parsed.value().host, c.host);
  EXPECT_EQ(parsed.value().port, c.port);
  EXPECT_EQ(parsed.value().path, c.path);
  EXPECT_EQ(parsed.value().query, c.query);
}

TEST(UrlParser, Ipv4HostsInEveryFormABrowserAccepts) {
  const Case cases[] = {
      ok("http://127.1/", "127.0.0.1", {}, "/"),
      ok("http://0x7f.1/", "127.0.0.1", {}, "/"),
      ok("http://0X7F.0.0.1/", "127.0.0.1", {}, "/"),
      ok("http://0177.0.0.1/", "127.0.0.1", {}, "/"),
      ok("http://2130706433/", "127.0.0.1", {}, "/"),
      ok("http://127.0.0.1./", "127.0.0.1", {}, "/"),
      ok("http://0x/", "0.0.0.0", {}, "/"),
      ok("http://4294967295/", "255.255.255.255", {}, "/"),
      ok("http://1.16777215/", "1.255.255.255", {}, "/"),
      fails("http://4294967296/", "invalid IPv4 address"),
      fails("http://0x100000000/", "invalid IPv4 address"),
      fails("http://1.16777216/", "invalid IPv4 address"),
      fails("http://256.0.0.1/", "invalid IPv4 address"),
      fails("http://1.2.3.4.5/", "invalid IPv4 address"),
      fails("http://09.1/", "invalid IPv4 address"),
      ok("http://foo.0x1g/", "foo.0x1g", {}, "/"),
      // Not ending in a number: a domain, even with numeric labels before.
      ok("http://127.0.0.1.example/", "127.0.0.1.example", {}, "/"),
  };
  for (const Case& c : cases) check(c, "http");
}

TEST(UrlParser, Ipv6HostsAreCheckedAndWrittenInTheirShortestForm) {
  const Case cases[] = {
      ok("http://[::1]:8877/", "[::1]", 8877, "/"),
      ok("http://[0:0:0:0:0:0:0:1]/", "[::1]", {}, "/"),
      ok("http://[::ffff:1.2.3.4]/", "[::ffff:102:304]", {}, "/"),
      ok("http://[::127.0.0.1]/", "[::7f00:1]", {}, "/"),
      ok("http://[ABCD:0:0:0:0:0:0:0]/", "[abcd::]", {}, "/"),
      ok("http://[1:0:0:2:0:0:0:3]/", "[1:0:0:2::3]", {}, "/"),
      ok("http://[1:0:0:2:0:0:3:4]/", "[1::2:0:0:3:4]", {}, "/"),
      ok("http://[1:2:3:4:5:6:7:0]/", "[1:2:3:4:5:6:7:0]", {}, "/"),
      ok("http://[0001:02:003:4::]/", "[1:2:3:4::]", {}, "/"),
      ok("http://[::]/", "[::]", {}, "/"),
      fails("http://[1::2::3]/", "invalid IPv6 address"),
      fails("http://[1:2:3:4:5:6:7:8:9]/", "invalid IPv6 address"),
      fails("http://[1:2:3:4:5:6:7::8:9]/", "invalid IPv6 address"),
      fails("http://[:1]/", "invalid IPv6 address"),
      fails("http://[1:]/", "invalid IPv6 address"),
      fails("http://[12345::]/", "invalid IPv6 address"),
      fails("http://[::1.2.3]/", "invalid IPv6 address"),
      fails("http://[::1.2.3.256]/", "invalid IPv6 address"),
      fails("http://[::01.2.3.4]/", "invalid IPv6 address"),
      fails("http://[::1/", "invalid IPv6 address"),
  };
  for (const Case& c : cases) check(c, "http");
}

TEST(UrlParser, BackslashesAndEncodedDotSegmentsInSpecialUrls) {
  const Case cases[] = {
      ok("http:\\\\localhost:8877\\callback", "localhost", 8877, "/callback"),
      ok("http:/\\localhost:8877/a\\b", "localhost", 8877, "/a/b"),
      ok("http:localhost:8877/callback", "localhost", 8877, "/callback"),
      ok("http://h/a/%2e%2e/b", "h", {}, "/b"),
      ok("http://h/a/%2E./b", "h", {}, "/b"),
      ok("http://h/a/.%2e/b", "h", {}, "/b"),
      ok("http://h/a/%2e/b", "h", {}, "/a/b"),
      ok("http://h/a/b/%2e%2e", "h", {}, "/a/"),
      ok("http://h/a/../../../b", "h", {}, "/b"),
      ok("http://h/a\\..\\..\\b", "h", {}, "/b"),
      // An encoded slash is no separator: the segment stays as it is.
      ok("http://h/a/%2e%2e%2fb", "h", {}, "/a/%2e%2e%2fb"),
      ok("http://h/a b/<c>?q=\"1\" 2", "h", {}, "/a%20b/%3Cc%3E", "q=%221%22%202"),
      ok("http://h/cb?code=a#frag?not-query", "h", {}, "/cb", "code=a"),
  };
  for (const Case& c : cases) check(c);
}

TEST(UrlParser, OpaqueSchemesKeepTheirRestAsItIs) {
  const Case cases[] = {
      ok("mailto:someone@example.test", "", {}, "someone@example.test"),
      ok("tel:+7 123", "", {}, "+7 123"),
      ok("zentrova:a b #frag", "", {}, "a b%20"),
      ok("zentrova:a ?q", "", {}, "a%20", "q"),
      ok("zentrova:oauth?code=1", "", {}, "oauth", "code=1"),
      ok("mailto:a\\..\\b", "", {}, "a\\..\\b"),
      ok("javascript:alert(1)", "", {}, "alert(1)"),
      ok("zentrova://oauth/cb/../x?y", "oauth", {}, "/x", "y"),
      // A "/" after the colon makes the path hierarchical, dot segments and all.
      ok("zentrova:/a/../b", "", {}, "/b"),
      ok("zentrova:/.//x", "", {}, "//x"),
      fails("zentrova://:8877/x", "empty host"),
      fails("zentrova://user@:8877/x", "empty host"),
      fails("1http://h/", "relative URL without a base"),

      fails("/callback", "relative URL without a base"),
  };
  for (const Case& c : cases) check(c);
}

TEST(UrlParser, SerializedUrlsReadBackUnchanged) {
  const std::pair<const char*, const char*> cases[] = {
      {"HTTP://User:Pass@LOCALHOST:80/a/./b/../c?q#f", "http://localhost/a/c?q"},
      {"http://[0:0::1]:8877", "http://[::1]:8877/"},
      {"zentrova:/.//x", "zentrova:/.//x"},
      {"zentrova://oauth", "zentrova://oauth"},
      {"mailto:a@b.test?subject=x", "mailto:a@b.test?subject=x"},
      {"file:///tmp/a", "file:///tmp/a"},
  };
  for (const auto& [input, text] : cases) {
    SCOPED_TRACE(input);
    auto parsed = parse(input);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(serialize(parsed.value()), text);
    auto again = parse(text);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(serialize(again.value()), text);
  }
}

TEST(UrlParser, UserInfoNeverBecomesTheHost) {
  const Case cases[] = {
      ok("http://user:pass@localhost:8877/cb", "localhost", 8877, "/cb"),
      ok("http://localhost:8877@evil.test/", "evil.test", {}, "/"),
      ok("http://a@b@127.0.0.1:9/", "127.0.0.1", 9, "/"),
      ok("http://@localhost/", "localhost", {}, "/"),
      fails("http://localhost%40evil.test/", "invalid domain character"),
      fails("http://user@/", "empty host"),
      fails("http://user@:8877/", "empty host"),
  };
  for (const Case& c : cases) check(c, "http");
}

TEST(UrlParser, PortsAtTheirEdges) {
  const Case cases[] = {
      ok("http://localhost:80/", "localhost", {}, "/"),
      ok("http://localhost:080/", "localhost", {}, "/"),
      ok("https://localhost:443/", "localhost", {}, "/"),
      ok("https://localhost:80/", "localhost", 80, "/"),
      ok("http://localhost:/", "localhost", {}, "/"),
      ok("http://localhost:0/", "localhost", 0, "/"),
      ok("http://localhost:65535/", "localhost", 65535, "/"),
      fails("http://localhost:65536/", "invalid port number"),
      fails("http://localhost:99999999999999999999/", "invalid port number"),
      fails("http://localhost:88a/", "invalid port number"),
      fails("http://localhost:-1/", "invalid port number"),
  };
  for (const Case& c : cases) check(c);
}

TEST(UrlParser, InternationalAndEncodedDomainsAreMappedToAscii) {
  const Case cases[] = {
      ok("http://LocalHost:8877/", "localhost", 8877, "/"),
      ok("http://%6C%6Fcalhost/", "localhost", {}, "/"),
      ok("http://\xEF\xBD\x8C\xEF\xBD\x8F\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x8C\xEF\xBD\x88\xEF\xBD"
         "\x8F\xEF\xBD\x93\xEF\xBD\x94/",  // full-width "localhost"
         "localhost", {}, "/"),
      ok("http://b\xC3\xBC"
         "cher.example/",
         "xn--bcher-kva.example", {}, "/"),
      ok("http://B\xC3\x9C"
         "CHER.example/",
         "xn--bcher-kva.example", {}, "/"),
      ok("http://xn--bcher-kva.example/", "xn--bcher-kva.example", {}, "/"),
      ok("http://\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.0.0.1/",  // full-width "127"
         "127.0.0.1", {}, "/"),
      ok("http://example\xE3\x80\x82test/",  // ideographic full stop
         "example.test", {}, "/"),
      fails("http://local%00host/", "invalid domain character"),
      fails("http://local host/", "invalid domain character"),
      fails("http://a<b/", "invalid domain character"),
      fails("http://%FF.test/", "invalid international domain name"),
      fails("http:///", "empty host"),
  };
  for (const Case& c : cases) check(c, "http");
}

TEST(UrlParser, SurroundingSpaceAndInnerTabsAndNewlinesAreDropped) {
  const Case cases[] = {
      ok("  http://localhost:8877/cb \n", "localhost", 8877, "/cb"),
      ok("ht\ttp://local\nhost:88\r77/c\tb", "localhost", 8877, "/cb"),
  };
  for (const Case& c : cases) check(c, "http");
}

TEST(Utf8Helpers, WellFormedTextAndItsEdges) {
  using namespace std::string_view_literals;
  const std::pair<std::string_view, bool> cases[] = {
      {"", true},
      {"a\0b"sv, true},                    // NUL is a code point like any other
      {"\x7F\xC2\x80", true},              // last one-byte, first two-byte code point
      {"\xC1\xBF", false},                 // overlong form of U+007F
      {"\xE0\x9F\xBF", false},             // overlong form of U+07FF
      {"\xED\x9F\xBF\xEE\x80\x80", true},  // U+D7FF and U+E000, beside the surrogates
      {"\xED\xA0\x80", false},             // a surrogate (U+D800)
      {"\xF4\x8F\xBF\xBF", true},          // U+10FFFF
      {"\xF4\x90\x80\x80", false},         // U+110000
      {"\xE2\x82", false},                 // cut off by the end
      {"\xE2\x82\0"sv, false},             // cut off by a NUL
      {"\x80", false},                     // a lone continuation byte
  };
  for (const auto& [text, valid] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    EXPECT_EQ(is_valid_utf8(text), valid);
    size_t pos = 0;
    bool decoded = true;
    while (decoded && pos < text.size()) decoded = decode_utf8(text, pos).has_value();
    EXPECT_EQ(decoded && pos == text.size(), valid);
  }
}

TEST(Utf8Helpers, WhiteSpaceIsTheUnicodePropertyAtBothEnds) {
  for (char32_t c : {U'\t', U'\v', U' ', U'\u0085', U'\u00A0', U'\u2028', U'\u3000'})
    EXPECT_TRUE(is_unicode_whitespace(c)) << static_cast<uint32_t>(c);
  // Zero-width space and the Mongolian vowel separator look blank but are not white space.
  for (char32_t c : {U'a', U'\0', U'\u200B', U'\u180E', U'\uFEFF'})
    EXPECT_FALSE(is_unicode_whitespace(c)) << static_cast<uint32_t>(c);

  const std::pair<std::string_view, std::string_view> trims[] = {
      {"\xC2\x85\xE3\x80\x80x y\x0B\xC2\xA0", "x y"},
      {" \xE3\x80\x80 ", ""},
      {" x\xE3\x80", "x\xE3\x80"},  // a code point cut off at the end stops the trim there
      {"\xFF x ", "\xFF x"},        // so does a malformed byte at the start
  };
  for (const auto& [text, trimmed] : trims) EXPECT_EQ(trim_unicode_whitespace(text), trimmed);
}

}  // namespace
}  // namespace zentrova::url
