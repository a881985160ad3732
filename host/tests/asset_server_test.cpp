/*
 * Tests the path from a request to a finished answer: lookup, decompression, MIME type, policy and
 * response headers, plus the search for inline scripts. Most cases run on a small table that
 * Fixture compresses at run time, so the real decoder is exercised. One test reads the catalog
 * compiled into the executable instead, and its result depends on what the build embedded.
 */
#include "resources/asset_server.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "resources/app_scheme.h"
#include "resources/inline_scripts.h"

namespace zentrova::resources {
namespace {

// A small table of real Brotli entries, shaped like the generated one.
class Fixture {
 public:
  // Compresses one file and appends its entry. The entry holds only views, so path, compressed
  // bytes and digest list are first stored in the fixture, and the views are taken from those
  // stored copies.
  void add(std::string path, const std::string& raw, std::vector<std::string_view> hashes = {}) {
    std::string packed(BrotliEncoderMaxCompressedSize(raw.size()) + 16, '\0');
    // Passed in as the room available and set by the encoder to the length written, to which the
    // string is then cut.
    size_t size = packed.size();
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, raw.size(),
                          reinterpret_cast<const uint8_t*>(raw.data()), &size,
                          reinterpret_cast<uint8_t*>(packed.data()));
    packed.resize(size);
    const std::string& kept_path = strings_.emplace_back(std::move(path));
    const std::string& kept_packed = strings_.emplace_back(std::move(packed));
    const auto& kept_hashes = hash_lists_.emplace_back(std::move(hashes));
    // The size recorded is that of the uncompressed text, which decode() later compares with what
    // it unpacked.
    assets_.push_back(EmbeddedAsset{kept_path, kept_packed, raw.size(), kept_hashes});
  }
  // The spans point into the fixture's vectors. Add all files first, since a later add() may
  // reallocate assets_ and leave an earlier catalog dangling, and keep the fixture alive as long
  // as the server.
  AssetCatalog catalog() { return {assets_, global_hashes_}; }
  std::vector<std::string_view> global_hashes_;

 private:
  // A deque leaves existing elements in place when it grows at the end. A vector would move its
  // strings, and views of short ones, whose characters usually sit inside the string object, would
  // dangle.
  std::deque<std::string> strings_;
  std::deque<std::vector<std::string_view>> hash_lists_;
  std::vector<EmbeddedAsset> assets_;
};

class AssetServerTest : public testing::Test {
 protected:
  void SetUp() override {
    fixture_.add("/index.html", "<html>home</html>", {"'sha256-page'"});
    fixture_.add("/login.html", "<html>login</html>");
    fixture_.add("/settings/integrations.html", "<html>integrations</html>");
    fixture_.add("/settings/index.html", "<html>settings index</html>");
    fixture_.add("/splash.html", "<html>splash</html>");
    fixture_.add("/assets/app-1a2b.js", "console.log(1)");
    // The length is given because the data starts with a zero byte, at which a plain literal would
    // end: three control bytes and six letters make 9.
    fixture_.add("/fonts/inter.woff2", std::string("\0\1\2binary", 9));
    fixture_.global_hashes_ = {"'sha256-js1'", "'sha256-js2'"};
  }
  Fixture fixture_;
};

TEST_F(AssetServerTest, LooksUpExactThenHtmlThenIndexThenFallsBackToTheMainPage) {
  AssetServer server(fixture_.catalog(), "default-src 'self'; script-src 'self'");
  // "/settings" misses as an exact path and as "/settings.html" before its index page answers. A
  // missing script gets the main page too, because resolve() does not look at the extension.
  const std::pair<const char*, const char*> cases[] = {
      {"/login", "/login.html"},
      {"/login.html", "/login.html"},
      {"/settings/integrations", "/settings/integrations.html"},
      {"/settings", "/settings/index.html"},
      {"/settings/", "/settings/index.html"},
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/chat/some/deep/route", "/index.html"},
      {"/assets/app-1a2b.js", "/assets/app-1a2b.js"},
      {"/assets/missing.js", "/index.html"},
  };
  for (const auto& [request, expected] : cases) {
    const EmbeddedAsset* asset = server.resolve(request);
    ASSERT_NE(asset, nullptr) << request;
    EXPECT_EQ(asset->path, expected) << request;
  }
}

TEST_F(AssetServerTest, ServesDecodedBytesWithTypeAndPolicyOnPagesOnly) {
  AssetServer server(fixture_.catalog(), "default-src 'self'; script-src 'self'; img-src 'self'");
  Result<ServedAsset> page = server.serve("/");
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_EQ(*page.value().body, "<html>home</html>");
  EXPECT_EQ(page.value().mime_type, "text/html");
  // The digests go inside script-src, after its existing source: first the two global ones, then
  // the page's own. The directives around it stay as they were.
  EXPECT_EQ(page.value().csp,
            "default-src 'self'; script-src 'self' 'sha256-js1' 'sha256-js2' 'sha256-page'; "
            "img-src 'self'");

  Result<ServedAsset> splash = server.serve("/splash.html");
  ASSERT_TRUE(splash.ok());
  // This page was added without digests of its own, so only the global ones appear.
  EXPECT_EQ(splash.value().csp,
            "default-src 'self'; script-src 'self' 'sha256-js1' 'sha256-js2'; img-src 'self'");

  Result<ServedAsset> font = server.serve("/fonts/inter.woff2");
  ASSERT_TRUE(font.ok());
  EXPECT_EQ(*font.value().body, std::string("\0\1\2binary", 9));
  EXPECT_EQ(font.value().mime_type, "font/woff2");
  EXPECT_FALSE(font.value().csp.has_value());
}

TEST_F(AssetServerTest, ReportsACorruptEntryInsteadOfServingGarbage) {
  Fixture broken;
  broken.add("/index.html", "<html></html>");
  AssetCatalog catalog = broken.catalog();
  // The catalog's entries are const, so the damage is done to a copy, which has to outlive the
  // server that points into it.
  std::vector<EmbeddedAsset> assets(catalog.assets.begin(), catalog.assets.end());
  // The page has 13 bytes and the entry now claims 18. Decompression itself succeeds, and it is
  // the size comparison in decode() that reports the error.
  assets[0].raw_size += 5;
  AssetServer server({assets, {}}, "");
  Result<ServedAsset> served = server.serve("/");
  ASSERT_FALSE(served.ok());
  EXPECT_NE(served.error().find("/index.html is corrupt"), std::string::npos);
}

// What the web engine sends for a request of the app scheme: the type, no caching, and the policy
// on pages only; a table without the main page gives an error instead of an empty answer.
TEST_F(AssetServerTest, AppSchemeAnswersCarryTypeNoCacheAndPolicyOnPagesOnly) {
  using Headers = std::vector<std::pair<std::string, std::string>>;
  AssetServer server(fixture_.catalog(), "default-src 'self'; script-src 'self'");
  Result<platform::SchemeResponse> page = answer_app_request(server, "/login");
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_EQ(*page.value().body, "<html>login</html>");
  EXPECT_EQ(page.value().content_type, "text/html");
  // Vectors are compared element by element, so this fixes the order of the headers as well as
  // their content.
  EXPECT_EQ(page.value().headers,
            (Headers{{"Content-Type", "text/html"},
                     {"Cache-Control", "no-cache"},
                     {"Content-Security-Policy",
                      "default-src 'self'; script-src 'self' 'sha256-js1' 'sha256-js2'"}}));

  Result<platform::SchemeResponse> script = answer_app_request(server, "/assets/app-1a2b.js");
  ASSERT_TRUE(script.ok()) << script.error();
  EXPECT_EQ(script.value().headers,
            (Headers{{"Content-Type", "text/javascript"}, {"Cache-Control", "no-cache"}}));
  // An empty path is treated as "/", which leads to the main page.
  EXPECT_EQ(answer_app_request(server, "").value().content_type, "text/html");

  Fixture bare;
  // Without "/index.html" the last fallback is gone too, so all four candidates for "/nothing"
  // miss and the error names the requested path.
  bare.add("/only.js", "1");
  AssetServer empty(bare.catalog(), "");
  Result<platform::SchemeResponse> missing = answer_app_request(empty, "/nothing");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("/nothing"), std::string::npos) << missing.error();
}

TEST(MimeType, ChoosesByExtension) {
  // "/a/b.JS" shows that letter case does not matter. The last two rows have no dot in their final
  // segment and get the generic type.
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html"},
      {"/a/b.JS", "text/javascript"},
      {"/x.mjs", "text/javascript"},
      {"/s.css", "text/css"},
      {"/i.svg", "image/svg+xml"},
      {"/f.woff2", "font/woff2"},
      {"/d.json", "application/json"},
      {"/r.txt", "text/plain"},
      {"/p.png", "image/png"},
      {"/m.wasm", "application/wasm"},
      {"/no-extension", "application/octet-stream"},
      {"/dir.d/file", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(mime_type_for(path), type) << path;
}

TEST(EmbeddedCatalog, CarriesTheWindowPagesAndASplashWithoutScripts) {
  AssetServer server(embedded_catalog(), "script-src 'self'");
  for (const char* page : {"/index.html", "/splash.html", "/404.html"}) {
    const EmbeddedAsset* asset = server.resolve(page);
    ASSERT_NE(asset, nullptr);
    // A non-null result alone proves little, since a page missing from the build would be answered
    // by "/index.html"; comparing the path rules that out.
    EXPECT_EQ(asset->path, page);
    ASSERT_TRUE(server.serve(page).ok());
  }
  const EmbeddedAsset* splash = server.resolve("/splash.html");
  EXPECT_TRUE(splash->page_script_hashes.empty());
  // Searches the decoded page itself, so the check does not rest only on the digest list stored in
  // the table.
  EXPECT_TRUE(inline_scripts(*server.serve("/splash.html").value().body).empty());
}

TEST(InlineScripts, FindsScriptsWithoutSrcOnly) {
  // The first script has a src and is skipped. The upper-case tag and the one with a data-x
  // attribute count, with line breaks kept. "<scripts>" is a different element, and the last
  // "<script>" is never closed, so neither yields anything.
  const std::string html =
      "<head><script type=\"module\" crossorigin src=\"./a.js\"></script>"
      "<SCRIPT>one()</SCRIPT><script data-x=\"y\">\ntwo()\n</script>"
      "<scripts>not a script</scripts><script>";
  EXPECT_EQ(inline_scripts(html), (std::vector<std::string>{"one()", "\ntwo()\n"}));
}

}  // namespace
}  // namespace zentrova::resources
