#pragma once

#include <curl/curl.h>

#include <string>

// The libcurl calls the HTTP client makes, bound when the first request runs
// (on its worker), so a program that has not yet talked to the network has
// not paid for loading the library and its TLS stack.
struct CurlCalls {
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  void (*easy_cleanup)(CURL*);
  const char* (*easy_strerror)(CURLcode);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
  curl_mime* (*mime_init)(CURL*);
  curl_mimepart* (*mime_addpart)(curl_mime*);
  CURLcode (*mime_name)(curl_mimepart*, const char*);
  CURLcode (*mime_filedata)(curl_mimepart*, const char*);
  CURLcode (*mime_data)(curl_mimepart*, const char*, size_t);
  CURLcode (*mime_filename)(curl_mimepart*, const char*);
  CURLcode (*mime_type)(curl_mimepart*, const char*);
  void (*mime_free)(curl_mime*);
};

// The calls, loaded and the library set up once for the process; safe from
// any thread. Null, with *error saying why, when the library cannot be used.
const CurlCalls* Curl(std::string* error = nullptr);
