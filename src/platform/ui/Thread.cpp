/*
 * Runs Execute on a worker and posts its ending to the main thread. The shared alive_ flag is
 * captured by posted calls, which test it before touching the object.
 */
#include "platform/ui/Thread.h"

#include "platform/runtime/EventLoop.h"

TThread::TThread(bool createSuspended) {
  if (!createSuspended)
    PostToMain([this, alive = alive_] {
      // Start is posted because Execute is virtual and the derived part is not built yet.
      if (*alive && !started_) Start();
    });
}

TThread::~TThread() {
  *alive_ = false;
  if (started_) {
    Terminate();
    worker_.Join();
  }
}

void TThread::Start() {
  if (started_) return;
  started_ = true;
  worker_.Start([this, alive = alive_](WorkerThread&) {
    auto finish = [this, alive] {
      finished_ = true;
      PostToMain([this, alive] {
        if (*alive) AfterExecute();
      });
    };
    try {
      Execute();
    } catch (...) {
      // An exception also marks the thread finished and posts AfterExecute before it travels on.
      finish();
      throw;
    }
    finish();
  });
}

void TThread::AfterExecute() {
  if (OnTerminate) OnTerminate(this);
  if (FreeOnTerminate && *alive_) delete this;
}

int TThread::WaitFor() {
  if (started_) worker_.Join();
  return ReturnValue;
}

bool TThread::Synchronize(const std::function<void()>& fn) {
  return RunOnMain(fn);
}

void TThread::Queue(std::function<void()> fn) {
  PostToMain(std::move(fn));
}
