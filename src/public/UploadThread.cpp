#include "public/UploadThread.h"

#include <filesystem>

#include "platform/base/FileIO.h"
#include "platform/base/StringUtils.h"
#include "platform/base/Utf.h"

std::string UploadContentType(std::string_view FileName) {
  static const struct {
    const char* ext;
    const char* type;
  } types[] = {
      {".png", "image/png"},           {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},         {".gif", "image/gif"},
      {".bmp", "image/bmp"},           {".zip", "application/zip"},
      {".rar", "application/vnd.rar"}, {".7z", "application/x-7z-compressed"},
      {".txt", "text/plain"},          {".log", "text/plain"},
  };
  const std::string ext = LowerCase(std::filesystem::path(std::string(FileName)).extension().string());
  for (const auto& t : types)
    if (ext == t.ext) return t.type;
  return "application/octet-stream";
}

TUploadThread::~TUploadThread() = default;

void TUploadThread::AddFile(const std::string& Key, const std::string& FileName) {
  std::string bytes, error;
  // One byte more than allowed tells a file that is too large from one that fits exactly.
  const ReadFileResult read = ReadWholeFileChecked(FileName, bytes, MaxUploadFileBytes + 1, &error);
  if (read != ReadFileResult::Read || bytes.size() > MaxUploadFileBytes) {
    // ReadWholeFileChecked refuses a file past its limit, so look at the size again to say why.
    std::error_code ec;
    const auto size = std::filesystem::file_size(FileName, ec);
    if (read == ReadFileResult::Read || (!ec && size > MaxUploadFileBytes))
      throw EUploadFileError(UploadTooLargeText, true);
    throw EUploadFileError(FileName + " can't be load", false);
  }
  HttpPart part;
  part.name = Key;
  part.value = std::move(bytes);
  part.fileName = std::filesystem::path(FileName).filename().string();
  part.contentType = UploadContentType(FileName);
  FParts.push_back(std::move(part));
}

bool TUploadThread::UpLoad(const std::string& Url) {
  if (worker_.Running()) return false;
  FUrl = Url;
  FResult.clear();
  std::vector<HttpPart> parts = std::move(FParts);
  FParts.clear();
  const bool started = worker_.Start([this, url = Url, parts = std::move(parts)](ServiceWorker& self) {
    // An empty address means the service is off: nothing is sent and nothing is reported as an error.
    const bool off = url.empty();
    HttpResult r;
    if (!off) r = self.Client().PostMultipart(url, parts);
    std::string body = r.ok ? r.body : std::string();
    if (!IsValidUtf8(body)) body = Utf16ToUtf8(Utf8ToUtf16(body));
    return ServiceWorker::Done([this, failed = !off && !r.ok, body = std::move(body)] {
      FResult = body;
      if (failed && UploadError) UploadError(this);
      if (EndUpload) EndUpload(this);
    });
  });
  if (started && BeginUpload) BeginUpload(this);
  return started;
}
