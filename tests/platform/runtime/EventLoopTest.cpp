/*
 * Exercises the main event loop with timers, posted calls, watched file descriptors and worker
 * threads, including loops nested inside handlers. PostToMain queues a call and goes on, while
 * RunOnMain blocks its caller until the main thread has run the call or gives it up. The tests
 * therefore have to keep the main thread serving events, or else quit or join, for a waiting
 * worker to get free. Results written by workers are read after a join or through atomics.
 */
#include "platform/runtime/EventLoop.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "LoopHelpers.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/WorkerThread.h"

namespace {

// The tests share the one main loop of the process, so it is reset before and after each of them
// to keep state from leaking across.
class EventLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLoop(); }
  void TearDown() override { ResetLoop(); }
  EventLoop& loop = EventLoop::Main();
};

TEST_F(EventLoopTest, TimersPostsAndWorkerCallsFlowInsideNestedModalLoop) {
  TTimer outer;
  TTimer inner;
  outer.SetInterval(5);
  inner.SetInterval(5);
  int innerTicks = 0;
  inner.OnTimer = [&] { ++innerTicks; };
  bool postedRan = false;
  bool workerCallRan = false;
  bool nestedResult = false;
  bool nestedEntered = false;
  WorkerThread worker;

  outer.OnTimer = [&] {
    // Switched off first, as the nested loop below would otherwise fire this handler again from
    // within itself.
    outer.SetEnabled(false);
    nestedEntered = true;
    PostToMain([&] { postedRan = true; });
    // The worker blocks in RunOnMain until the nested loop serves its call, so this also shows
    // that a modal loop takes calls from other threads.
    worker.Start([&](WorkerThread&) { RunOnMain([&] { workerCallRan = IsMainThread(); }); });
    const int before = innerTicks;
    // Counting from the ticks already seen ensures that three of them happen inside the nested
    // loop.
    nestedResult = RunUntil([&] { return innerTicks >= before + 3 && postedRan && workerCallRan; });
  };

  ASSERT_TRUE(RunUntil([&] { return nestedEntered; }));
  EXPECT_TRUE(nestedResult);
  EXPECT_TRUE(postedRan);
  EXPECT_TRUE(workerCallRan);
  worker.Join();
}

TEST_F(EventLoopTest, WorkerRunOnMainWhileMainIsModal) {
  std::atomic<bool> finished{false};
  std::thread::id ranOn;
  bool result = false;
  std::string rethrown;
  WorkerThread worker;
  worker.Start([&](WorkerThread&) {
    result = RunOnMain([&] { ranOn = std::this_thread::get_id(); });
    try {
      RunOnMain([] { throw std::runtime_error("disk full"); });
    } catch (const std::exception& e) {
      rethrown = e.what();
    }
    // Posted after both RunOnMain calls have returned, so the modal loop cannot end while the
    // worker still needs it.
    PostToMain([&] { finished = true; });
  });
  EXPECT_TRUE(EventLoop::Main().RunModal([&] { return finished.load(); }));
  // The join also makes the worker's writes to the plain variables visible here, so they are read
  // only after it.
  worker.Join();
  EXPECT_TRUE(result);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(rethrown, "disk full");  // the caller learns of the failure
}

TEST_F(EventLoopTest, RunOnMainDuringShutDownReturnsFalseWithoutRunning) {
  // A worker already waiting when the main thread quits is released.
  std::atomic<bool> ran{false};
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = RunOnMain([&] { ran = true; }) ? 1 : 0; });
  while (!loop.HasPosted()) std::this_thread::yield();
  // The call is queued but no loop is running, so only Quit can release the waiter; otherwise the
  // join below would hang.
  loop.Quit(0);
  waiter.join();
  EXPECT_EQ(result, 0);
  loop.ProcessEvents(0);  // the abandoned call stays abandoned
  EXPECT_FALSE(ran);

  // After the quit, a new call returns at once.
  std::thread late([&] { result = RunOnMain([&] { ran = true; }) ? 1 : 0; });
  late.join();
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(ran);
  // The quit state lasts until cleared, and the modal loop below would otherwise end for the old
  // reason.
  loop.ClearQuit();

  // Quit from a handler inside a modal loop ends it and releases the worker.
  WorkerThread worker;
  worker.Start([&](WorkerThread& self) {
    // Calls again and again until RunOnMain returns false, so the worker is likely to be waiting
    // when the quit comes.
    while (!self.CancelRequested() && RunOnMain([] {})) {
    }
  });
  PostToMain([&] { loop.Quit(3); });
  // The condition is never true, so the loop can end only through Quit, and false tells that case
  // from a met condition.
  EXPECT_FALSE(loop.RunModal([] { return false; }));
  EXPECT_EQ(loop.Run(), 3);  // Run after Quit returns at once with its code
  worker.Join();
  EXPECT_FALSE(worker.Running());
}

TEST_F(EventLoopTest, JoiningFromMainReleasesAWorkerWaitingOnMain) {
  std::atomic<int> result{-1};
  WorkerThread worker;
  worker.Start([&](WorkerThread&) { result = RunOnMain([] {}) ? 1 : 0; });
  while (!loop.HasPosted()) std::this_thread::yield();
  // Main waits for the worker while the worker waits for main. Join has to give up the pending
  // call, which then returns false, or neither would move again.
  worker.Join();  // the main thread is not serving calls here
  EXPECT_EQ(result, 0);
}

TEST_F(EventLoopTest, ExceptionsInHandlersAreLoggedAndTheLoopGoesOn) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  bool fdFired = false, timerFired = false, later = false;
  int fdId = 0;
  fdId = loop.AddFd(fds[0], POLLIN, [&](short) {
    fdFired = true;
    // The byte is never read, so the pipe stays readable; without this removal the handler would
    // fire and throw on each pass.
    loop.RemoveFd(fdId);
    throw std::runtime_error("fd boom");
  });
  TTimer timer;
  timer.SetInterval(1);
  timer.OnTimer = [&] {
    timer.SetEnabled(false);
    timerFired = true;
    throw std::runtime_error("timer boom");
  };
  PostToMain([] { throw std::runtime_error("post boom"); });
  // An int has no what() text, so this one must be logged as an unknown exception.
  PostToMain([] { throw 42; });
  // Queued behind two throwing calls, it runs only if the queue outlives them.
  PostToMain([&] { later = true; });

  ::testing::internal::CaptureStderr();
  const bool done = RunUntil([&] { return fdFired && timerFired && later; });
  const std::string log = ::testing::internal::GetCapturedStderr();
  close(fds[0]);
  close(fds[1]);

  EXPECT_TRUE(done);
  EXPECT_NE(log.find("fd boom"), std::string::npos) << log;
  EXPECT_NE(log.find("timer boom"), std::string::npos) << log;
  EXPECT_NE(log.find("post boom"), std::string::npos) << log;
  EXPECT_NE(log.find("unknown exception"), std::string::npos) << log;
}

TEST_F(EventLoopTest, FdSourcesReportReadinessAndMayRemoveThemselves) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int calls = 0;
  int id = 0;
  // The handler needs its own id, which exists only after AddFd returns, so it is captured by
  // reference.
  id = loop.AddFd(fds[0], POLLIN, [&](short revents) {
    ++calls;
    EXPECT_TRUE(revents & POLLIN);
    char c;
    EXPECT_EQ(read(fds[0], &c, 1), 1);
    loop.RemoveFd(id);  // from its own handler
  });
  // The handler reads one of the two bytes, so the pipe stays readable and a source still in place
  // would fire again in the extra passes.
  ASSERT_EQ(write(fds[1], "ab", 2), 2);
  EXPECT_TRUE(RunUntil([&] { return calls > 0; }));
  for (int i = 0; i < 5; ++i) loop.ProcessEvents(0);
  EXPECT_EQ(calls, 1);  // removed: the second byte is not reported
  close(fds[0]);
  close(fds[1]);

  // A fd closed while still watched is reported once and then dropped. (Capture
  // first: its file would take the closed fd's number.)
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(pipe(fds), 0);
  int nval = 0;
  const int closedId =
      loop.AddFd(fds[0], POLLIN, [&](short revents) { nval += (revents & POLLNVAL) ? 1 : 0; });
  close(fds[0]);
  close(fds[1]);
  // The first pass can report POLLNVAL for the closed descriptor. The remaining passes show that
  // it is not reported again.
  for (int i = 0; i < 5; ++i) loop.ProcessEvents(0);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(nval, 1);
  EXPECT_NE(log.find("no longer watching"), std::string::npos) << log;
  loop.RemoveFd(closedId);  // already gone: harmless
}

TEST_F(EventLoopTest, PostedCallsKeepTheirOrderAcrossANestedLoop) {
  std::vector<std::string> order;
  PostToMain([&] {
    order.push_back("A starts");
    // Runs until "B" and "C" have joined "A starts", which makes three entries. The calls queued
    // behind this one are thus served, in order, while it is still active.
    loop.RunModal([&] { return order.size() >= 3; });
    order.push_back("A ends");
  });
  PostToMain([&] { order.push_back("B"); });
  PostToMain([&] { order.push_back("C"); });
  EXPECT_TRUE(loop.HasPosted());
  EXPECT_TRUE(RunUntil([&] { return order.size() == 4; }));
  EXPECT_EQ(order, (std::vector<std::string>{"A starts", "B", "C", "A ends"}));
  EXPECT_FALSE(loop.HasPosted());
}

TEST_F(EventLoopTest, PostsFromManyThreadsAllArrive) {
  constexpr int kThreads = 4, kEach = 500;
  int received = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      // The counter needs no lock because the increments run on the main thread; the workers only
      // queue them.
      for (int i = 0; i < kEach; ++i) PostToMain([&] { ++received; });
    });
  // The threads finish before the loop runs, so all 4 * 500 = 2000 calls must wait in the queue
  // without blocking those who posted them.
  for (auto& t : threads) t.join();
  EXPECT_TRUE(RunUntil([&] { return received == kThreads * kEach; }));
}

}  // namespace
