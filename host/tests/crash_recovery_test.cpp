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
  using platform::PageProcessEnd;
  EXPECT_EQ(termination_cause(PageProcessEnd::kCrashed), "its web process crashed");
  EXPECT_NE(termination_cause(PageProcessEnd::kMemoryLimit).find("too much memory"),
            std::string::npos);
  EXPECT_NE(termination_cause(PageProcessEnd::kEndedByHost).find("by the host"), std::string::npos);
}

// A crash or a memory end reloads the page while the budget lasts, then asks the user once and
// starts a new budget for the retry the user asks for; an end the host caused changes nothing.
TEST(PageRecovery, ReloadsWithinTheBudgetThenAsksTheUser) {
  using platform::PageProcessEnd;
  PageRecovery recovery("main");
  const auto t0 = RestartBudget::Clock::time_point{} + 1h;
  struct Step {
    PageProcessEnd reason;
    std::chrono::seconds at;
    RecoveryStep expected;
  };
  const Step steps[] = {
      {PageProcessEnd::kEndedByHost, 0s, RecoveryStep::kNothing},
      {PageProcessEnd::kCrashed, 1s, RecoveryStep::kReload},
      {PageProcessEnd::kMemoryLimit, 2s, RecoveryStep::kReload},
      {PageProcessEnd::kCrashed, 3s, RecoveryStep::kReload},
      {PageProcessEnd::kEndedByHost, 4s, RecoveryStep::kNothing},
      {PageProcessEnd::kCrashed, 5s, RecoveryStep::kAskUser},
      {PageProcessEnd::kCrashed, 6s, RecoveryStep::kReload},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(recovery.on_process_ended(step.reason, t0 + step.at), step.expected)
        << step.at.count();
  }
}

}  // namespace
}  // namespace zentrova::app
