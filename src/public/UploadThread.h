#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/ui/UiTypes.h"
#include "public/ServiceWorker.h"

// The largest file the support service takes: 5 MB, exactly this many bytes.
constexpr size_t MaxUploadFileBytes = 5242880;
// What the user is told about a larger file (a fixed English text).
constexpr const char* UploadTooLargeText = "The file can't be larger than 5M";

// AddFile could not add the file: it is missing, unreadable, or too large.
class EUploadFileError : public std::runtime_error {
 public:
  EUploadFileError(const std::string& what, bool tooLarge) : std::runtime_error(what), TooLarge(tooLarge) {}
  const bool TooLarge;
};

// The content type a file part is sent with, by the file name's extension
// (case ignored); "application/octet-stream" for any other.
std::string UploadContentType(std::string_view FileName);

// Sends files as one multipart form POST on a worker and keeps the reply.
// AddFile reads each file at once, so what was checked is what is sent even
// when the file changes or goes away before the upload. Main thread only.
class TUploadThread : public TObject {
 public:
  TUploadThread() = default;
  ~TUploadThread() override;  // cancels a running upload and waits for it

  // Adds the file as a part named Key, with its own name and content type.
  // Raises EUploadFileError when it cannot be read or holds more than
  // MaxUploadFileBytes (TooLarge; the message is then UploadTooLargeText).
  void AddFile(const std::string& Key, const std::string& FileName);
  // Posts the form to Url. An empty Url (the service is off) sends nothing:
  // EndUpload alone follows, with an empty result. False when an upload still runs.
  bool UpLoad(const std::string& Url);
  // The reply, UTF-8; empty after a failure.
  std::string GetResult() const { return FResult; }
  bool Running() const { return worker_.Running(); }

  // All three run on the main loop: BeginUpload as the upload starts,
  // UploadError when it failed (no connection, time-out, an error status),
  // EndUpload after it, whatever the outcome.
  TNotifyEvent BeginUpload;
  TNotifyEvent UploadError;
  TNotifyEvent EndUpload;
  void* FTag = nullptr;

 private:
  std::string FUrl;
  std::vector<HttpPart> FParts;
  std::string FResult;
  ServiceWorker worker_;
};
