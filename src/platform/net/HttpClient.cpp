/*
 * Runs one blocking HTTP request per call and turns its outcome into an HttpResult. The public
 * request methods pick a method and body and go through Perform, which makes a fresh curl handle,
 * sets the options, runs the transfer and reads the result. During the transfer curl calls back
 * into WriteBody and WatchProgress, which leave flags in structs on Perform's stack; afterwards
 * those flags help decide which error text is given.
 */
#include "platform/net/HttpClient.h"

#include <chrono>
#include <memory>
#include <mutex>

#include "platform/base/StringUtils.h"
#include "platform/net/CurlLibrary.h"

namespace {

// One deleter for three kinds of curl object: the pointer type picks the overload. The table
// behind calls must outlive the pointers.
struct CurlDeleter {
  const CurlCalls* calls;
  void operator()(CURL* c) const { calls->easy_cleanup(c); }
  void operator()(curl_slist* l) const { calls->slist_free_all(l); }
  void operator()(curl_mime* m) const { calls->mime_free(m); }
};

// overflow tells a reply cut for its size from other write failures, which curl reports with the
// same code.
struct BodySink {
  std::string* body;
  size_t limit;
  bool overflow = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const size_t n = size * count;
  // A chunk that would pass the limit is dropped whole, while a body of exactly the limit is
  // accepted: with limit 10 and 8 bytes held, 2 more fit and 3 abort.
  if (sink->body->size() + n > sink->limit) {
    sink->overflow = true;
    return 0;  // makes the transfer fail
  }
  sink->body->append(data, n);
  return n;
}

// The request headers: the client's own first, so one given by the caller replaces it.
curl_slist* HeaderList(const CurlCalls& curl, const std::vector<std::string>& headers) {
  curl_slist* list = curl.slist_append(nullptr, "Accept-Charset: utf-8");
  for (const auto& h : headers) list = curl.slist_append(list, h.c_str());
  return list;
}

// The multipart/form-data body of parts; null, with error set, when a file part cannot be read.
curl_mime* MultipartBody(const CurlCalls& curl, CURL* c, const std::vector<HttpPart>& parts,
                         std::string& error) {
  // Owned here until release, so the early return frees the parts already added.
  std::unique_ptr<curl_mime, CurlDeleter> mime(curl.mime_init(c), CurlDeleter{&curl});
  for (const auto& p : parts) {
    curl_mimepart* part = curl.mime_addpart(mime.get());
    curl.mime_name(part, p.name.c_str());
    if (!p.filePath.empty()) {
      if (curl.mime_filedata(part, p.filePath.c_str()) != CURLE_OK) {
        error = "cannot read " + p.filePath;
        return nullptr;
      }
    } else {
      curl.mime_data(part, p.value.data(), p.value.size());
    }
    // Must come after mime_filedata, which sets the sent name to the file's own base name and
    // would overwrite this one.
    if (!p.fileName.empty()) curl.mime_filename(part, p.fileName.c_str());
    if (!p.contentType.empty()) curl.mime_type(part, p.contentType.c_str());
  }
  return mime.release();
}

// What the transfer library's progress calls look at: the cancel flag and how
// long ago a byte last went out or came in.
struct ProgressWatch {
  const std::atomic<bool>* cancel = nullptr;
  long readTimeoutMs = 0;
  curl_off_t lastDown = 0, lastUp = 0;
  // Starts when the watch is made, so connecting and waiting for the first byte count as silence
  // too.
  std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
  bool cancelled = false;
  bool stalled = false;
};

// Called by the transfer library at least once a second while a request
// runs; non-zero aborts it.
int WatchProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
  auto* w = static_cast<ProgressWatch*>(user);
  if (w->cancel && w->cancel->load()) {
    w->cancelled = true;
    return 1;
  }
  const auto now = std::chrono::steady_clock::now();
  // down and up are running totals, so a difference from the last call means bytes moved. With a
  // limit of 10000 ms, totals unchanged for that long since lastMove abort the transfer.
  if (down != w->lastDown || up != w->lastUp) {
    w->lastDown = down;
    w->lastUp = up;
    w->lastMove = now;
    return 0;
  }
  if (w->readTimeoutMs > 0 && now - w->lastMove >= std::chrono::milliseconds(w->readTimeoutMs)) {
    w->stalled = true;
    return 1;
  }
  return 0;
}

}  // namespace

std::string EncodeFormText(std::string_view text, std::string_view kept) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned, so bytes from 0x80 up still give hex indexes 0 to 15: the UTF-8 bytes C3 A9 become
  // %C3%A9.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        (c != 0 && kept.find(static_cast<char>(c)) != std::string_view::npos)) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string EncodeFormComponent(std::string_view text) {
  return EncodeFormText(text, "-._~");
}

std::string EncodeFormFields(const HttpFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // After the first field out holds at least "=", so the separator is right even when that
    // field's name and value are empty.
    if (!out.empty()) out += '&';
    out += EncodeFormComponent(name);
    out += '=';
    out += EncodeFormComponent(value);
  }
  return out;
}

HttpClient::HttpClient() = default;

HttpResult HttpClient::Get(const std::string& url) const {
  return Perform(Method::Get, url, {}, nullptr);
}

HttpResult HttpClient::PostForm(const std::string& url, const HttpFields& fields) const {
  return Perform(Method::PostForm, url, EncodeFormFields(fields), nullptr);
}

HttpResult HttpClient::PostMultipart(const std::string& url, const std::vector<HttpPart>& parts) const {
  return Perform(Method::PostMultipart, url, {}, &parts);
}

HttpResult HttpClient::Perform(Method method, const std::string& url, const std::string& formBody,
                               const std::vector<HttpPart>* parts) const {
  HttpResult result;
  // The scheme is checked before Curl() is called, so a refused address does not load the library.
  const bool https = StartsText("https://", url);
  if (!https && !StartsText("http://", url)) {
    result.error = "only http and https addresses are allowed";
    return result;
  }

  const CurlCalls* calls = Curl(&result.error);
  if (!calls) return result;
  const CurlCalls& api = *calls;
  std::unique_ptr<CURL, CurlDeleter> curl(api.easy_init(), CurlDeleter{calls});
  if (!curl) {
    result.error = "cannot create an HTTP handle";
    return result;
  }
  CURL* c = curl.get();
  char errorBuffer[CURL_ERROR_SIZE] = {};
  BodySink sink{&result.body, maxBodyBytes_};

  SetTransferOptions(c, url, https, errorBuffer);
  api.easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
  api.easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  // curl keeps the list by pointer, so it must live until the transfer is over; the same goes for
  // mime and formBody.
  std::unique_ptr<curl_slist, CurlDeleter> headerList(HeaderList(api, headers_), CurlDeleter{calls});
  api.easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get());

  std::unique_ptr<curl_mime, CurlDeleter> mime(nullptr, CurlDeleter{calls});
  if (method == Method::PostForm) {
    api.easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(formBody.size()));
    api.easy_setopt(c, CURLOPT_POSTFIELDS, formBody.c_str());
  } else if (method == Method::PostMultipart) {
    mime.reset(MultipartBody(api, c, *parts, result.error));
    if (!mime) return result;
    api.easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
  }

  ProgressWatch watch;
  watch.cancel = cancel_;
  watch.readTimeoutMs = readTimeoutMs_;
  // curl calls no progress function until NOPROGRESS is cleared.
  if (cancel_ || readTimeoutMs_ > 0) {
    api.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &WatchProgress);
    api.easy_setopt(c, CURLOPT_XFERINFODATA, &watch);
    api.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  }

  const CURLcode code = api.easy_perform(c);
  // Read even after a failed transfer, as a status may have come before the body was cut off.
  api.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  // Both flags come first: curl reports either abort with the same general code, which would hide
  // the cause.
  if (watch.cancelled) {
    result.error = "cancelled";
  } else if (watch.stalled) {
    result.error = "no data for " + std::to_string(readTimeoutMs_) + " ms";
  } else {
    result.error = TransferError(code, result.status, sink.overflow, errorBuffer);
  }
  result.ok = result.error.empty();
  return result;
}

void HttpClient::SetTransferOptions(void* curl, const std::string& url, bool https, char* errorBuffer) const {
  // Call this only after Curl() has returned a table, as Perform does; the result is dereferenced
  // without a test.
  const CurlCalls& api = *Curl();
  CURL* handle = static_cast<CURL*>(curl);
  api.easy_setopt(handle, CURLOPT_URL, url.c_str());
  api.easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
  api.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM on worker threads
  api.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect may upgrade http to https, never downgrade https.
  api.easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
  api.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  api.easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
  // Sets the lowest version accepted, not the only one.
  api.easy_setopt(handle, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  api.easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  api.easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  api.easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs_);
  // With connect 0 and total 30000, connecting may take up to the full 30000 ms.
  api.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs_ > 0 ? connectTimeoutMs_ : timeoutMs_);
  api.easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");  // whatever the library can decode
  if (!userAgent_.empty()) api.easy_setopt(handle, CURLOPT_USERAGENT, userAgent_.c_str());
}

std::string HttpClient::TransferError(int code, long status, bool overflow, const char* errorBuffer) const {
  if (code != CURLE_OK) {
    // Tested before the buffer, as curl's own text would only speak of a failed write.
    if (overflow) return "the reply is larger than " + std::to_string(maxBodyBytes_) + " bytes";
    return errorBuffer[0] ? std::string(errorBuffer)
                          : std::string(Curl()->easy_strerror(static_cast<CURLcode>(code)));
  }
  // Reached only when the transfer itself worked, so a 404 gives an error here while its page
  // stays in the result's body.
  if (status >= 400) return "HTTP status " + std::to_string(status);
  return {};
}
