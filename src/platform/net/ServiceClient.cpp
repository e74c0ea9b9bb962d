/*
 * Keeps one process-wide set of limits behind a mutex and builds clients from a copy of it, so a
 * later change reaches only clients made afterwards.
 */
#include "platform/net/ServiceClient.h"

#include <mutex>

namespace {
std::mutex limitsLock;
ServiceLimits limits;
}  // namespace

ServiceLimits CurrentServiceLimits() {
  std::lock_guard<std::mutex> l(limitsLock);
  return limits;
}

void SetServiceLimits(const ServiceLimits& value) {
  std::lock_guard<std::mutex> l(limitsLock);
  limits = value;
}

HttpClient MakeServiceClient(const std::string& userAgent, const std::atomic<bool>* cancel) {
  const ServiceLimits l = CurrentServiceLimits();
  HttpClient client;
  client.SetConnectTimeoutMs(l.connectMs);
  client.SetReadTimeoutMs(l.readMs);
  client.SetTimeoutMs(l.totalMs);
  client.SetUserAgent(userAgent);
  // The client keeps only the pointer, so the flag must outlive its requests.
  client.SetCancelFlag(cancel);
  return client;
}
