#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/HttpClient.h"
#include "platform/runtime/WorkerThread.h"

// One request of an online service on a thread of its own. The owner keeps the
// worker; destroying it cancels a running request and waits for the thread,
// so no worker outlives what it uses. The result comes back to the main loop
// as a posted call, which is dropped when the worker is gone by then. Main
// thread only (Start, Running, the destructor).
class ServiceWorker {
 public:
  ServiceWorker() = default;
  ~ServiceWorker();
  ServiceWorker(const ServiceWorker&) = delete;
  ServiceWorker& operator=(const ServiceWorker&) = delete;

  // What runs on the main loop after the request.
  using Done = std::function<void()>;
  // Runs Work on the worker; what it returns runs on the main loop. False,
  // running nothing, while an earlier request is still running.
  bool Start(std::function<Done(ServiceWorker& Self)> Work);
  // From Start until the returned call has run (or would have, when empty).
  bool Running() const { return running_; }
  // Ends a running request soon; its result still comes back, as a failure.
  void Cancel() { cancel_ = true; }
  bool CancelRequested() const { return cancel_; }

  // A client for the worker's requests: the service limits, the program's
  // user agent ("Slumbra/2.0.6.108") and this worker's cancel flag.
  HttpClient Client() const;

 private:
  WorkerThread thread_;
  std::atomic<bool> cancel_{false};
  bool running_ = false;
  // Cleared on the main thread when the worker goes; the posted result checks it there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// "Slumbra/2.0.6.108": the agent every service request names.
std::string ServiceUserAgent();
