/*
 * Checks message posting and sending between handles, using a target that records what it
 * receives. Posted messages wait in the main loop's queue until a test runs the loop, while a send
 * returns the handler's result to its caller. The tests share one main loop, so the fixture resets
 * it before and after each of them.
 */
#include "platform/runtime/Message.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "LoopHelpers.h"
#include "platform/runtime/WorkerThread.h"

namespace {

constexpr uint32_t WM_PING = WM_USER + 1;

class Recorder : public MessageTarget {
 public:
  void WndProc(TMessage& message) override {
    received.push_back(message);
    // Once one delivery comes off the main thread this stays false, so a single check at the end
    // covers them all.
    onMain = onMain && IsMainThread();
    // The sum shows the sender that both parameters arrived and the result came back: 40 and 2
    // give 42.
    message.Result = static_cast<LRESULT>(message.WParam) + message.LParam;
  }
  std::vector<TMessage> received;
  bool onMain = true;
};

class MessageTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLoop(); }
  void TearDown() override { ResetLoop(); }
};

TEST_F(MessageTest, PostedMessagesArriveInOrderWithTheirParameters) {
  Recorder target;
  ASSERT_TRUE(IsWindow(target.Handle()));
  EXPECT_TRUE(PostMessage(target.Handle(), WM_PING, 1, -1));
  EXPECT_TRUE(PostMessage(target.Handle(), WM_PING + 1, 2, 20));
  EXPECT_TRUE(target.received.empty());  // queued, not delivered at once
  EXPECT_TRUE(RunUntil([&] { return target.received.size() == 2; }));
  EXPECT_EQ(target.received[0].Msg, WM_PING);
  EXPECT_EQ(target.received[0].LParam, -1);
  EXPECT_EQ(target.received[1].Msg, WM_PING + 1);
  EXPECT_EQ(target.received[1].WParam, 2u);
}

TEST_F(MessageTest, PostingToADestroyedHandleIsDropped) {
  auto target = std::make_unique<Recorder>();
  const HWND handle = target->Handle();
  int deliveredToOld = 0;
  struct Counting : MessageTarget {
    // The counter lives outside the target, so it can still be read after the target is destroyed.
    int* count;
    explicit Counting(int* c) : count(c) {}
    void WndProc(TMessage&) override { ++*count; }
  };
  auto counting = std::make_unique<Counting>(&deliveredToOld);
  const HWND countingHandle = counting->Handle();
  EXPECT_TRUE(PostMessage(countingHandle, WM_PING, 0, 0));
  counting.reset();  // destroyed before delivery
  for (int i = 0; i < 3; ++i) EventLoop::Main().ProcessEvents(0);
  EXPECT_EQ(deliveredToOld, 0);

  EXPECT_FALSE(IsWindow(countingHandle));
  EXPECT_FALSE(PostMessage(countingHandle, WM_PING, 0, 0));
  EXPECT_EQ(SendMessage(countingHandle, WM_PING, 1, 2), 0);
  EXPECT_FALSE(IsWindow(0));

  // Handles are never reused, so a stale one cannot reach a newer target.
  Recorder newer;
  EXPECT_NE(newer.Handle(), countingHandle);
  EXPECT_NE(newer.Handle(), handle);
  EXPECT_GT(newer.Handle(), handle);
}

TEST_F(MessageTest, SendMessageDeliversOnTheMainThreadFromAnyThread) {
  Recorder target;
  EXPECT_EQ(SendMessage(target.Handle(), WM_PING, 40, 2), 42);
  ASSERT_EQ(target.received.size(), 1u);  // delivered at once

  std::atomic<LRESULT> fromWorker{0};
  std::atomic<bool> done{false};
  WorkerThread worker;
  worker.Start([&](WorkerThread&) {
    fromWorker = SendMessage(target.Handle(), WM_PING, 7, 8);
    done = true;
  });
  // The loop has to run before Join: the worker's send waits for the main thread to deliver, so
  // joining first would leave each waiting for the other.
  EXPECT_TRUE(RunUntil([&] { return done.load(); }));
  worker.Join();
  EXPECT_EQ(fromWorker, 15);
  EXPECT_EQ(target.received.size(), 2u);
  EXPECT_TRUE(target.onMain);
}

TEST_F(MessageTest, PostsFromWorkersToATargetDestroyedMeanwhileAreDropped) {
  auto target = std::make_unique<Recorder>();
  const HWND handle = target->Handle();
  std::vector<std::thread> posters;
  for (int t = 0; t < 3; ++t)
    posters.emplace_back([handle] {
      // The handle is captured by value, so the 600 posts from three threads never touch the
      // target object itself.
      for (int i = 0; i < 200; ++i) PostMessage(handle, WM_PING, i, 0);
    });
  for (int i = 0; i < 20; ++i) EventLoop::Main().ProcessEvents(0);
  target.reset();  // while posts may still be coming and queued
  // Joining before the last rounds means no new post can come in, so an empty queue afterwards
  // shows that messages for the dead handle were taken out too.
  for (auto& p : posters) p.join();
  for (int i = 0; i < 20; ++i) EventLoop::Main().ProcessEvents(0);
  EXPECT_FALSE(EventLoop::Main().HasPosted());
}

}  // namespace
