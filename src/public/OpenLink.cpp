#include "public/OpenLink.h"

#include <string>

#include "platform/system/shell/Spawn.h"

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsOpenableLink(std::string_view Target) {
  const std::string_view t = Trimmed(Target);
  bool scheme = false;
  for (std::string_view s : {"http://", "https://"})
    if (StartsWithNoCase(t, s) && t.size() > s.size()) scheme = true;
  if (StartsWithNoCase(t, "mailto:") && t.size() > 7) scheme = true;
  if (!scheme) return false;
  // A link is one word: control characters or blanks mean it is not one.
  for (unsigned char c : t)
    if (c < ' ' || c == ' ' || c == 0x7F) return false;
  return true;
}

bool OpenLink(intptr_t /*Wnd*/, std::string_view Target) {
  if (!IsOpenableLink(Target)) return false;
  return OpenWithDesktop(std::string(Trimmed(Target)));
}
