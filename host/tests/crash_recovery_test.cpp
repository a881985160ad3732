#include "app/crash_recovery.h"

#include <gtest/gtest.h>

namespace zentrova::app {
namespace {

using namespace std::chrono_literals;

// Three restarts a minute at most, counted over a sliding minute; a reset after the user's
// explicit retry starts afresh.
TEST(RestartBudget, AllowsAFewRestartsPerMinute) {
  RestartBudget budget;
  const auto t0 = RestartBudget::Clock::time_point{} + 1h;
  struct Step {
    std::chrono::seconds at;
    bool allowed;
  };
  const Step steps[] = {{0s, true},  {1s, true},  {2s, true},  {3s, false}, {59s, false},
                        {60s, true}, {61s, true}, {62s, true}, {63s, false}};
  for (const Step& step : steps)
    EXPECT_EQ(budget.allow(t0 + step.at), step.allowed) << step.at.count();
  budget.reset();
  EXPECT_TRUE(budget.allow(t0 + 64s));
}

TEST(RestartBudget, EveryTerminationReasonHasItsOwnLogText) {
  EXPECT_EQ(termination_cause(WEBKIT_WEB_PROCESS_CRASHED), "its web process crashed");
  EXPECT_NE(termination_cause(WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT).find("too much memory"),
            std::string::npos);
  EXPECT_NE(termination_cause(WEBKIT_WEB_PROCESS_TERMINATED_BY_API).find("by the host"),
            std::string::npos);
}

}  // namespace
}  // namespace zentrova::app
