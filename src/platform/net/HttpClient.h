#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The outcome of one HTTP request. Every failure (no connection, time-out,
// TLS error, a status of 400 or above, a reply too large) is reported here;
// nothing is thrown.
struct HttpResult {
  bool ok = false;
  long status = 0;    // the final HTTP status, 0 when no reply came
  std::string body;   // the reply body as received (also for error statuses)
  std::string error;  // why it failed; empty when ok
};

using HttpFields = std::vector<std::pair<std::string, std::string>>;

// One part of a multipart/form-data request: a plain field, or a file read
// from disk when filePath is set. A part with fileName and no filePath sends
// value as the file's bytes (a file already read by the caller).
struct HttpPart {
  std::string name;
  std::string value;
  std::string filePath;
  std::string fileName;     // the name sent for a file part; the file's own name when empty
  std::string contentType;  // empty: chosen by the transfer library
};

// A small HTTP client on libcurl. Only http and https are spoken; https uses
// TLS 1.2 or later with certificate and host checks; redirects are followed
// but never from https to anything but https. Each request uses its own
// handle, so clients on different threads run at the same time.
class HttpClient {
 public:
  static constexpr long DefaultTimeoutMs = 30000;
  static constexpr size_t DefaultMaxBodyBytes = 32u * 1024 * 1024;

  HttpClient();

  void SetTimeoutMs(long ms) { timeoutMs_ = ms; }
  long TimeoutMs() const { return timeoutMs_; }
  void SetConnectTimeoutMs(long ms) { connectTimeoutMs_ = ms; }  // 0: the overall time-out
  // A request that sends and receives nothing for this long fails; 0: no such limit.
  void SetReadTimeoutMs(long ms) { readTimeoutMs_ = ms; }
  // While the flag is set, a request running on any thread ends soon with a failure.
  void SetCancelFlag(const std::atomic<bool>* cancel) { cancel_ = cancel; }
  void SetUserAgent(std::string agent) { userAgent_ = std::move(agent); }
  // Adds a request header ("Name: value"); a header given here replaces the
  // one the client would send itself (for example Content-Type).
  void AddHeader(std::string header) { headers_.push_back(std::move(header)); }
  void SetMaxBodyBytes(size_t bytes) { maxBodyBytes_ = bytes; }

  HttpResult Get(const std::string& url) const;
  // application/x-www-form-urlencoded; names and values are encoded here.
  HttpResult PostForm(const std::string& url, const HttpFields& fields) const;
  HttpResult PostMultipart(const std::string& url, const std::vector<HttpPart>& parts) const;

 private:
  enum class Method { Get, PostForm, PostMultipart };
  HttpResult Perform(Method method, const std::string& url, const std::string& formBody,
                     const std::vector<HttpPart>* parts) const;
  // Address, protocols, TLS checks, redirects, time-outs and agent of one request.
  void SetTransferOptions(void* handle, const std::string& url, bool https, char* errorBuffer) const;
  // Why a finished transfer failed (code is the transfer library's result); empty when it did not.
  std::string TransferError(int code, long status, bool overflow, const char* errorBuffer) const;

  long timeoutMs_ = DefaultTimeoutMs;
  long connectTimeoutMs_ = 0;
  long readTimeoutMs_ = 0;
  const std::atomic<bool>* cancel_ = nullptr;
  size_t maxBodyBytes_ = DefaultMaxBodyBytes;
  std::string userAgent_;
  std::vector<std::string> headers_;
};

// "a=1&b=x+y%26z": the HTML form encoding (unreserved characters kept,
// space as "+", every other byte as %XX).
std::string EncodeFormFields(const HttpFields& fields);
std::string EncodeFormComponent(std::string_view text);
// The same with another set of punctuation kept as it is (letters and digits
// always are; a blank is always "+").
std::string EncodeFormText(std::string_view text, std::string_view kept);
