#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/DateTime.h"
#include "platform/runtime/LocalZone.h"
#include "platform/runtime/TestClock.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SystemMessages.h"

namespace {

class Recorder final : public TMessageTarget {
 public:
  void WndProc(TMessage& message) override { seen.push_back(message); }
  std::vector<TMessage> seen;
};

// Each event arrives once, at once, under the system's number and code.
TEST(SystemMessagesTest, EachEventBecomesItsMessage) {
  Recorder target;
  const SystemMessages messages(target.Handle());
  messages.Resumed();
  messages.SessionUnlocked();
  messages.ClockChanged();
  ASSERT_EQ(target.seen.size(), 3u);
  EXPECT_EQ(target.seen[0].Msg, WM_POWERBROADCAST);
  EXPECT_EQ(target.seen[0].WParam, PBT_APMRESUMEAUTOMATIC);
  EXPECT_EQ(target.seen[1].Msg, WM_WTSSESSION_CHANGE);
  EXPECT_EQ(target.seen[1].WParam, WTS_SESSION_UNLOCK);
  EXPECT_EQ(target.seen[2].Msg, WM_TIMECHANGE);
}

// The wall clock is followed only when asked, once however often asked, and
// no longer once the translator is gone.
TEST(SystemMessagesTest, FollowsTheWallClockWhileItLives) {
  TestClock clock(EncodeDateTime(2024, 6, 1, 8, 0, 0, 0));
  Recorder target;
  auto messages = std::make_unique<SystemMessages>(target.Handle());
  clock.SetWallTime(EncodeDateTime(2024, 6, 1, 9, 0, 0, 0));
  EXPECT_TRUE(target.seen.empty());

  messages->FollowWallClock();
  messages->FollowWallClock();
  clock.SetWallTime(EncodeDateTime(2024, 6, 1, 10, 0, 0, 0));
  ASSERT_EQ(target.seen.size(), 1u);
  EXPECT_EQ(target.seen[0].Msg, WM_TIMECHANGE);

  messages.reset();
  clock.SetWallTime(EncodeDateTime(2024, 6, 1, 11, 0, 0, 0));
  EXPECT_EQ(target.seen.size(), 1u);
}

// A move of the offset from UTC is sent once, as a clock change; a look that
// finds the offset where it was sends nothing.
TEST(SystemMessagesTest, ZoneOffsetMovesBecomeClockChanges) {
  std::optional<std::string> oldZone;
  if (const char* tz = std::getenv("TZ")) oldZone = tz;
  {
    setenv("TZ", "Europe/Berlin", 1);
    RefreshLocalZone();
    TestClock clock(TestClock::UnixMoment{DateTimeToUnix(EncodeDateTime(2026, 5, 4, 5, 0, 0, 0))});
    Recorder target;
    SystemMessages messages(target.Handle());
    messages.TakeZoneOffset();
    EXPECT_FALSE(messages.NoticeZoneOffset());
    clock.SetZone("Asia/Tokyo");
    EXPECT_TRUE(messages.NoticeZoneOffset());
    EXPECT_FALSE(messages.NoticeZoneOffset());
    ASSERT_EQ(target.seen.size(), 1u);
    EXPECT_EQ(target.seen[0].Msg, WM_TIMECHANGE);
  }
  if (oldZone)
    setenv("TZ", oldZone->c_str(), 1);
  else
    unsetenv("TZ");
  RefreshLocalZone();
}

}  // namespace
