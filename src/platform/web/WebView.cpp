#include "platform/web/WebView.h"

#include <cctype>

bool IsWebAddress(const std::string& url) {
  auto startsWithNoCase = [&](const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
      if (i >= url.size() || std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return url.size() > i;
  };
  return startsWithNoCase("http://") || startsWithNoCase("https://");
}
