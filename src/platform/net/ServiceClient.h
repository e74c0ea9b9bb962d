#pragma once

#include <atomic>
#include <string>

#include "platform/net/HttpClient.h"

// The rules every request to a web service follows, whoever makes it: TLS 1.2
// or later (HttpClient), a bound on connecting, on a reply that stops sending
// and on the whole request, and the caller's user agent.
struct ServiceLimits {
  long connectMs = 10000;
  long readMs = 10000;   // no data for this long ends the request
  long totalMs = 60000;  // a reply that drips in slowly still ends
};

// The limits new service clients take; tests shorten them. Safe from any thread.
ServiceLimits CurrentServiceLimits();
void SetServiceLimits(const ServiceLimits& limits);

// A client with those limits, userAgent and, when given, a cancel flag that
// ends a running request soon after it is set.
HttpClient MakeServiceClient(const std::string& userAgent, const std::atomic<bool>* cancel = nullptr);
