/*
 * Checks how the inhibitor that delays a shutdown is taken, held and let go, using a fake logind
 * on a private bus. Take() only starts the request; the answer comes in while the main loop is
 * pumped, so Held() is true before Granted() is. The shutdown signal runs the owner's handler,
 * which saves and then calls Release().
 */
#include "platform/system/power/LogindShutdownDelay.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "FakeLogind.h"
#include "platform/runtime/EventLoop.h"

namespace {

bool PumpUntil(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < deadline) EventLoop::Main().ProcessEvents(20);
  return done();
}

// Whether every holder of the inhibitor has let it go (the pipe's writing ends
// are all closed).
bool InhibitorReleased(int readEnd) {
  pollfd p{readEnd, POLLIN, 0};
  // The timeout of 0 makes this a look without waiting. POLLHUP is tested as well, because a
  // result of 1 alone could also mean readable data.
  return poll(&p, 1, 0) == 1 && (p.revents & POLLHUP) != 0;
}

TEST(LogindShutdownDelay, TakesADelayInhibitorAndLetsGoAfterTheOwnerSaved) {
  PrivateBus bus;
  ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
  FakeLogind fake(bus.Address());
  LogindShutdownDelay delay(bus.Address());
  ASSERT_TRUE(delay.LastError().empty()) << delay.LastError();
  std::vector<std::string> order;
  delay.OnShuttingDown = [&] {
    // Noted before Release(), so the text shows whether the inhibitor was still in place when the
    // owner saved.
    order.push_back(delay.Granted() ? "saved while held" : "saved too late");
    delay.Release();
  };

  delay.Take();
  delay.Take();  // asked once
  EXPECT_TRUE(delay.Held());
  ASSERT_TRUE(PumpUntil([&] { return delay.Granted(); })) << delay.LastError();
  const std::vector<std::string> calls = fake.Calls();
  const auto delayInhibitors = std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
    // Only the start and the end are compared; the part between them, such as the holder's name,
    // is left open.
    return call.rfind("Inhibit(shutdown,", 0) == 0 && call.size() > 7 &&
           call.substr(call.size() - 7) == ",delay)";
  });
  EXPECT_EQ(delayInhibitors, 1) << ::testing::PrintToString(calls);
  const int readEnd = fake.InhibitorReadEnd();
  ASSERT_GE(readEnd, 0);
  EXPECT_FALSE(InhibitorReleased(readEnd));

  fake.EmitPrepareForShutdown(true);
  ASSERT_TRUE(PumpUntil([&] { return !order.empty(); }));
  EXPECT_EQ(order, std::vector<std::string>{"saved while held"});
  EXPECT_FALSE(delay.Held());
  EXPECT_TRUE(InhibitorReleased(readEnd));
}

TEST(LogindShutdownDelay, ReleasedBeforeTheAnswerCameKeepsNothing) {
  PrivateBus bus;
  ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
  FakeLogind fake(bus.Address());
  LogindShutdownDelay delay(bus.Address());
  delay.Take();
  delay.Release();
  // The request is already on its way, so the fake still hands out an inhibitor and it has to be
  // closed on arrival. The read end is negative until then, hence the first half of the condition.
  ASSERT_TRUE(
      PumpUntil([&] { return fake.InhibitorReadEnd() >= 0 && InhibitorReleased(fake.InhibitorReadEnd()); }));
  EXPECT_FALSE(delay.Granted());
  EXPECT_FALSE(delay.Held());
}

TEST(LogindShutdownDelay, WithoutABusItSaysSoAndNeverBlocks) {
  LogindShutdownDelay delay("unix:path=/nonexistent/bus");
  EXPECT_FALSE(delay.LastError().empty());
  delay.Take();
  EXPECT_FALSE(delay.Granted());
  delay.Release();
}

}  // namespace
