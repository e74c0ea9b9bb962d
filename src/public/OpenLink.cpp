#include "public/OpenLink.h"

#include <string>

#include "platform/base/StringUtils.h"
#include "platform/system/shell/Spawn.h"

bool IsOpenableLink(std::string_view Target) {
  const std::string_view t = TrimView(Target);
  bool scheme = false;
  for (std::string_view s : {"http://", "https://"})
    if (StartsText(s, t) && t.size() > s.size()) scheme = true;
  if (StartsText("mailto:", t) && t.size() > 7) scheme = true;
  if (!scheme) return false;
  // A link is one word: control characters or blanks mean it is not one.
  for (unsigned char c : t)
    if (c <= ' ' || c == 0x7F) return false;
  return true;
}

bool OpenLink(intptr_t /*Wnd*/, std::string_view Target) {
  if (!IsOpenableLink(Target)) return false;
  return OpenWithDesktop(std::string(TrimView(Target)));
}
