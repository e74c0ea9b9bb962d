/*
 * Runs one request at a time on a thread and hands its result to the main loop. Work returns a
 * function, which is posted and called there unless the owner has gone.
 */
#include "public/ServiceWorker.h"

#include "platform/net/ServiceClient.h"
#include "platform/runtime/EventLoop.h"
#include "public/DebugLog.h"
#include "public/ProductInfo.h"

std::string ServiceUserAgent() {
  return std::string(ProductName) + "/" + BuildVersionText();
}

ServiceWorker::~ServiceWorker() {
  *alive_ = false;
  // Set before Join, so that a running request can give up early.
  cancel_ = true;
  thread_.Join();
}

bool ServiceWorker::Start(std::function<Done(ServiceWorker& Self)> Work) {
  if (running_) return false;
  thread_.Join();  // the last request's thread has ended; reap it
  cancel_ = false;
  running_ = true;
  try {
    thread_.Start([this, alive = alive_, work = std::move(Work)](WorkerThread&) {
      Done done;
      try {
        done = work(*this);
      } catch (const std::exception& e) {
        DebugLog("an online service failed: %s", {std::string(e.what())});
      } catch (...) {
      }
      // Posted even when work threw, as running_ would otherwise stay set and block later starts.
      PostToMain([this, alive, done = std::move(done)] {
        if (!*alive) return;  // the owner has gone; so have the windows the result was for
        running_ = false;
        if (done) done();
      });
    });
  } catch (...) {
    running_ = false;
    return false;
  }
  return true;
}

HttpClient ServiceWorker::Client() const {
  return MakeServiceClient(ServiceUserAgent(), &cancel_);
}
