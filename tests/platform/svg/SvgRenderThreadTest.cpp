#include "platform/svg/SvgRenderThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;

// Waits (with a generous bound) until every given-up job has ended.
bool NoneLate() {
  for (int i = 0; i < 2000 && SvgRenderThread::Late() > 0; ++i) std::this_thread::sleep_for(milliseconds(5));
  return SvgRenderThread::Late() == 0;
}

// Jobs held on a gate the test opens: given up at a zero deadline, each keeps
// its worker, later jobs go to fresh workers, and past kMaxLate none starts.
TEST(SvgRenderThread, JobsPastTheDeadlineAreGivenUpAndTheirWorkersReplaced) {
  ASSERT_TRUE(NoneLate());  // from an earlier test in this process
  std::promise<void> open;
  std::shared_future<void> gate = open.get_future().share();
  int ran = 0;
  for (int i = 0; i < SvgRenderThread::kMaxLate; ++i) {
    EXPECT_EQ(SvgRenderThread::Run([gate] { return gate.wait(), true; }, milliseconds(0)),
              SvgRenderThread::Result::TimedOut);
    EXPECT_EQ(SvgRenderThread::Late(), i + 1);
  }
  EXPECT_EQ(SvgRenderThread::Run([&] { return ++ran, true; }, milliseconds(60000)),
            SvgRenderThread::Result::TooManyLate);
  EXPECT_EQ(ran, 0);
  open.set_value();
  ASSERT_TRUE(NoneLate());
  EXPECT_EQ(SvgRenderThread::Run([&] { return ++ran, true; }, milliseconds(60000)),
            SvgRenderThread::Result::Done);
  EXPECT_EQ(SvgRenderThread::Run([&] { return ++ran, false; }, milliseconds(60000)),
            SvgRenderThread::Result::Failed);
  EXPECT_EQ(SvgRenderThread::Run([]() -> bool { throw 1; }, milliseconds(60000)),
            SvgRenderThread::Result::Failed);
  EXPECT_EQ(ran, 2);
}

// What a given-up job holds is released on its worker when it ends.
TEST(SvgRenderThread, GivenUpJobReleasesWhatItHoldsWhenItEnds) {
  ASSERT_TRUE(NoneLate());
  std::promise<void> open;
  std::shared_future<void> gate = open.get_future().share();
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watch = held;
  EXPECT_EQ(SvgRenderThread::Run([gate, held = std::move(held)] { return gate.wait(), *held == 7; },
                                 milliseconds(0)),
            SvgRenderThread::Result::TimedOut);
  EXPECT_FALSE(watch.expired());
  open.set_value();
  ASSERT_TRUE(NoneLate());
  EXPECT_TRUE(watch.expired());
}

}  // namespace
