/*
 * Opens libcurl at run time and hands out a table of its functions. The first call of Curl runs
 * Load, which opens the library, binds the names and then runs curl's global set-up. The outcome,
 * good or bad, is kept and later calls just read it, so a failure is final for the process.
 */
#include "platform/net/CurlLibrary.h"

#include <mutex>

#include "platform/base/SharedLibrary.h"

namespace {

struct LoadedCurl {
  CurlCalls calls{};
  std::string error;
  bool ok = false;
};

LoadedCurl Load() {
  LoadedCurl loaded;
  // Static, so the library object outlives this function and the pointers bound from it stay
  // usable.
  static SharedLibrary library({"libcurl.so.4", "libcurl-gnutls.so.4"});
  CurlCalls& c = loaded.calls;
  CURLcode (*globalInit)(long) = nullptr;
  const bool bound =
      library.Loaded() && library.Bind(globalInit, "curl_global_init") &&
      library.Bind(c.easy_init, "curl_easy_init") && library.Bind(c.easy_setopt, "curl_easy_setopt") &&
      library.Bind(c.easy_perform, "curl_easy_perform") &&
      library.Bind(c.easy_getinfo, "curl_easy_getinfo") &&
      library.Bind(c.easy_cleanup, "curl_easy_cleanup") &&
      library.Bind(c.easy_strerror, "curl_easy_strerror") &&
      library.Bind(c.slist_append, "curl_slist_append") &&
      library.Bind(c.slist_free_all, "curl_slist_free_all") && library.Bind(c.mime_init, "curl_mime_init") &&
      library.Bind(c.mime_addpart, "curl_mime_addpart") && library.Bind(c.mime_name, "curl_mime_name") &&
      library.Bind(c.mime_filedata, "curl_mime_filedata") && library.Bind(c.mime_data, "curl_mime_data") &&
      library.Bind(c.mime_filename, "curl_mime_filename") && library.Bind(c.mime_type, "curl_mime_type") &&
      library.Bind(c.mime_free, "curl_mime_free");
  // The && chain stops at the first missing name; ok stays false, so Curl never hands out a partly
  // filled table.
  if (!bound) {
    loaded.error = "the HTTP library cannot be used: " + library.Error();
    return loaded;
  }
  if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    loaded.error = "the HTTP library could not be set up";
    return loaded;
  }
  loaded.ok = true;
  return loaded;
}

}  // namespace

const CurlCalls* Curl(std::string* error) {
  static std::once_flag once;
  static LoadedCurl loaded;
  // Callers arriving during the first load wait here and then see the finished result.
  std::call_once(once, [] { loaded = Load(); });
  if (!loaded.ok) {
    if (error) *error = loaded.error;
    return nullptr;
  }
  return &loaded.calls;
}
