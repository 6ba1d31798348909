#include "engine/core/Notification.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(Notification, StartsWithAHandlerThatDoesNothing) {
  Notification<int> n;
  EXPECT_EQ(n.HandlerCount(), 1u);
  n.Invoke(3);  // nothing to see, nothing breaks
}

TEST(Notification, AHandlerAddedWhileRaisingRunsFromTheNextRaiseOn) {
  Notification<int> n;
  std::vector<std::string> heard;
  bool added = false;
  n.Add([&](int v) {
    heard.push_back("first " + std::to_string(v));
    if (added) return;
    added = true;
    n.Add([&](int w) { heard.push_back("late " + std::to_string(w)); });
  });
  n.Add([&](int v) { heard.push_back("second " + std::to_string(v)); });

  n.Invoke(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1"}));
  n.Invoke(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1", "first 2", "second 2", "late 2"}));
}

TEST(Notification, HandlersAddedByTheLastHandlerWaitToo) {
  // The last handler adds one on every raise: each raise hears only the
  // handlers there were when it began.
  Notification<> n;
  int runs = 0;
  std::function<void()> grow = [&] {
    ++runs;
    if (n.HandlerCount() < 40) n.Add(grow);  // bounded, should raising ever run new handlers
  };
  n.Add(grow);
  const int expected[] = {1, 3, 7, 15};  // 1, then 2, 4, 8 handlers more
  for (int want : expected) {
    n.Invoke();
    EXPECT_EQ(runs, want);
  }
}

}  // namespace
}  // namespace engine
