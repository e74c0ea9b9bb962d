#include "platform/runtime/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/runtime/EventLoop.h"

namespace {

void WaitFor(const std::function<bool()>& cond) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!cond() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(WorkerThreadTest, DestructorCancelsAndJoins) {
  std::atomic<bool> sawCancel{false};
  std::atomic<bool> started{false};
  {
    WorkerThread worker;
    worker.Start([&](WorkerThread& self) {
      EXPECT_EQ(WorkerThread::Current(), &self);
      started = true;
      while (!self.CancelRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      sawCancel = true;
    });
    WaitFor([&] { return started.load(); });
    EXPECT_TRUE(worker.Running());
  }
  EXPECT_TRUE(sawCancel);
  EXPECT_EQ(WorkerThread::Current(), nullptr);
}

// Each test runs in its own process, so here the worker is the first to ask for the main loop.
TEST(WorkerThreadTest, AWorkerStartedBeforeTheMainLoopExistsIsNotTheMainThread) {
  std::atomic<int> workerOnMain{-1};
  WorkerThread worker;
  worker.Start([&](WorkerThread&) { workerOnMain = IsMainThread() ? 1 : 0; });
  worker.Join();
  EXPECT_EQ(workerOnMain, 0);
  EXPECT_TRUE(IsMainThread());
}

TEST(WorkerThreadTest, ExceptionsFromTheBodyAreLoggedAndTheWorkerCanRestart) {
  WorkerThread worker;
  ::testing::internal::CaptureStderr();
  worker.Start([](WorkerThread&) { throw std::runtime_error("no route to host"); });
  worker.Join();
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("no route to host"), std::string::npos) << log;
  EXPECT_FALSE(worker.Running());

  std::atomic<bool> release{false};
  std::atomic<int> runs{0};
  worker.Start([&](WorkerThread& self) {
    EXPECT_FALSE(self.CancelRequested());  // the flag starts clear on each run
    ++runs;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  EXPECT_THROW(worker.Start([](WorkerThread&) {}), std::logic_error);
  release = true;
  worker.Join();
  worker.Join();  // joining twice is harmless
  EXPECT_EQ(runs, 1);
}

TEST(WorkerThreadTest, ABodyMayDestroyItsOwnWorker) {
  std::atomic<bool> go{false};
  std::atomic<bool> done{false};
  auto* worker = new WorkerThread;
  worker->Start([&](WorkerThread& self) {
    WaitFor([&] { return go.load(); });
    delete &self;  // detaches: the thread ends on its own
    EXPECT_EQ(WorkerThread::Current(), nullptr);
    done = true;
  });
  go = true;
  WaitFor([&] { return done.load(); });
  EXPECT_TRUE(done);
  // The thread still ends its run after the body; give it the moment to do so
  // (a sanitizer build reports any write to the freed worker).
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace
