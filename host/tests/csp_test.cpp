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

TEST(Csp, ProfilesUseTheProductPolicyAndTheLocalPlatformOrigin) {
  EXPECT_EQ(config::csp_for_profile("production"), config::kProductionCsp);
  const std::string local = config::csp_for_profile("local");
  EXPECT_NE(local.find("connect-src 'self' https: wss: ipc: http://ipc.localhost "
                       "http://127.0.0.1:8800;"),
            std::string::npos);
  EXPECT_NE(local.find("img-src 'self' data: blob: https: http://127.0.0.1:8800;"),
            std::string::npos);
  EXPECT_EQ(local.size(), config::kProductionCsp.size() + 2 * (1 + 21));
  for (const std::string& policy : {std::string(config::kProductionCsp), local})
    EXPECT_NE(policy.find("; frame-src 'none';"), std::string::npos) << "app pages hold no frames";
}

}  // namespace
}  // namespace zentrova
