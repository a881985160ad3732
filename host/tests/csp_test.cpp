#include "common/csp.h"

#include <gtest/gtest.h>

#include "config/app_config.h"

namespace zentrova {
namespace {

TEST(Csp, AddsSourcesToTheNamedDirectiveOnly) {
  const std::string policy = "default-src 'self'; script-src-elem x; script-src 'self'; img-src a";
  EXPECT_EQ(add_csp_sources(policy, "script-src", {"'sha256-1'", "'sha256-2'"}),
            "default-src 'self'; script-src-elem x; script-src 'self' 'sha256-1' 'sha256-2'; "
            "img-src a");
  EXPECT_EQ(add_csp_sources(policy, "img-src", {"b"}),
            "default-src 'self'; script-src-elem x; script-src 'self'; img-src a b");
  EXPECT_EQ(add_csp_sources("default-src 'self'", "connect-src", {"c"}),
            "default-src 'self'; connect-src c");
  EXPECT_EQ(add_csp_sources(policy, "script-src", {}), policy);
}

TEST(Csp, DirectiveNamesAreFoundOnlyWhereADirectiveBegins) {
  struct Case {
    const char* what;
    const char* policy;
    const char* expected;  // after adding "b" to img-src
  };
  const Case cases[] = {
      {"name as a URL's host", "default-src https://img-src.test; img-src a",
       "default-src https://img-src.test; img-src a b"},
      {"name in a URL's path, directive absent", "connect-src https://x.test/img-src",
       "connect-src https://x.test/img-src; img-src b"},
      {"name right after a URL's slashes", "default-src http://img-src; img-src a",
       "default-src http://img-src; img-src a b"},
      {"name one character into the policy", " img-src a", " img-src a b"},
      {"no space after the separator", "default-src 'self';img-src a",
       "default-src 'self';img-src a b"},
      {"white space before the separator", "img-src a  ; default-src x",
       "img-src a b  ; default-src x"},
      {"name in capitals", "default-src x; IMG-SRC a", "default-src x; IMG-SRC a b"},
      {"directive without sources", "img-src; default-src x", "img-src b; default-src x"},
      {"empty policy", "", "img-src b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(add_csp_sources(c.policy, "img-src", {"b"}), c.expected);
  }
}

// The directive of `policy` named `name`, with its sources; empty when it has none.
std::string directive(const std::string& policy, const std::string& name) {
  const size_t at = policy.find(name + " ");
  if (at == std::string::npos) return "";
  return policy.substr(at, policy.find(';', at) - at);
}

TEST(Csp, ProfilesUseTheProductPolicyAndTheLocalPlatformOrigin) {
  EXPECT_EQ(config::csp_for_profile("production"), config::kProductionCsp);
  // The local platform is a loopback origin, which connect-src allows in every profile.
  const std::string local = config::csp_for_profile("local");
  EXPECT_EQ(local, config::kProductionCsp);
  for (const std::string& policy : {std::string(config::kProductionCsp), local}) {
    EXPECT_NE(policy.find("; frame-src 'none';"), std::string::npos) << "app pages hold no frames";
    // Agents on this machine's loopback interface, on any port, in both profiles; plain http:
    // nowhere else.
    EXPECT_EQ(directive(policy, "connect-src"),
              "connect-src 'self' https: wss: ipc: http://ipc.localhost http://127.0.0.1:* "
              "http://localhost:*");
    // Remote pictures reach the page only as blob: URLs the host fetched for it.
    EXPECT_NE(policy.find("; img-src 'self' data: blob:; media-src 'none';"), std::string::npos)
        << policy;
    for (const char* other : {"img-src", "media-src", "frame-src", "default-src"})
      EXPECT_EQ(directive(policy, other).find(":*"), std::string::npos) << other;
  }
}

}  // namespace
}  // namespace zentrova
