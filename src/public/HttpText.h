#pragma once

#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"

// Text requests of the online services. Each call uses its own connection,
// so worker threads may call them at the same time. Any failure (no
// connection, time-out, TLS error, an HTTP status of 400 or above) gives an
// empty text; the reply is UTF-8, with malformed bytes replaced by U+FFFD.
std::string HttpGetText(std::string_view URL);
// Posts Fields as an HTML form (URL-encoded) and returns the reply.
std::string HttpPostForm(std::string_view URL, const HttpFields& Fields);

// The time-out of both, 30000 ms unless changed (tests shorten it).
void SetHttpTimeoutMs(long ms);
long HttpTimeoutMs();
