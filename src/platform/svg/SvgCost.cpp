/*
 * Works out from an SVG's text alone how costly it is to draw, and refuses what passes fixed
 * limits. Measure checks size and encoding, collects the entities of the document type
 * declaration, sizes their expansion before building it, then scans the expanded markup for text,
 * filters and turbulence. AllowsPicture weighs those counts against a picture's pixels, so it
 * needs a Measure that succeeded. The helpers pass byte offsets into one string_view, and the
 * first failure ends the work with a message from Fail.
 */
#include "platform/svg/SvgCost.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

namespace {

// Returns false in every case, so a caller can report and leave in one statement.
bool Fail(std::string* error, const std::string& message) {
  if (error) *error = "SVG: " + message;
  return false;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Bytes from 0x80 up count as name characters, which keeps multi-byte UTF-8 names whole without
// decoding them.
bool IsNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_' || c == ':' ||
         c == '-' || c == '.' || u >= 0x80;
}

// substr throws when its start lies past the end; the clamp lets callers test any offset, and past
// the end a token does not match.
bool At(std::string_view s, size_t i, std::string_view token) {
  return s.substr(std::min(i, s.size()), token.size()) == token;
}

// The place just past the next `token` from i; the end when there is none.
size_t Past(std::string_view s, size_t i, std::string_view token) {
  // An unterminated construct gives s.size(), so callers' loops end there rather than fail.
  const size_t at = s.find(token, i);
  return at == std::string_view::npos ? s.size() : at + token.size();
}

size_t SkipSpace(std::string_view s, size_t i) {
  while (i < s.size() && IsSpace(s[i])) ++i;
  return i;
}

// The name of an entity reference "&name;" at s[i] ('&'), with `end` just
// past the ';'; empty for a character reference or a bare '&'.
std::string_view RefName(std::string_view s, size_t i, size_t& end) {
  // For "&ab;" at 0, j stops at 3, end becomes 4 and the name is "ab". In "&#60;" the '#' is no
  // name character, so j stays at i + 1. When the result is empty, end is left as it was.
  size_t j = i + 1;
  while (j < s.size() && IsNameChar(s[j])) ++j;
  if (j == i + 1 || j >= s.size() || s[j] != ';') return {};
  end = j + 1;
  return s.substr(i + 1, j - i - 1);
}

// Sticks at SIZE_MAX: a sum that wrapped round would look small and pass the limits.
size_t AddCapped(size_t a, size_t b) {
  return a > SIZE_MAX - b ? SIZE_MAX : a + b;
}

// Expects a code point up to 0x10FFFF. 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Character references in an entity's value are replaced where it is
// declared (so "&#60;" in a value becomes markup where the entity is used).
std::string DecodeCharRefs(std::string_view v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (At(v, i, "&#")) {
      const bool hex = At(v, i, "&#x");
      size_t j = i + (hex ? 3 : 2);
      uint32_t c = 0;
      const size_t digits = j;
      // Stopping once c passes 0x10FFFF keeps it from overflowing, however many digits follow.
      for (; j < v.size() && c <= 0x10FFFF; ++j) {
        const char d = v[j];
        int value = -1;
        if (d >= '0' && d <= '9') value = d - '0';
        if (hex && d >= 'a' && d <= 'f') value = d - 'a' + 10;
        if (hex && d >= 'A' && d <= 'F') value = d - 'A' + 10;
        if (value < 0) break;
        c = c * (hex ? 16 : 10) + uint32_t(value);
      }
      // For "&#60;" c is 60 and j rests on the ';', which the loop's ++i then steps over. With no
      // digits, no ';' or a value out of range, the '&' is copied as it stands and the scan goes
      // on behind it.
      if (j > digits && j < v.size() && v[j] == ';' && c > 0 && c <= 0x10FFFF) {
        AppendUtf8(out, c);
        i = j;
        continue;
      }
    }
    out += v[i];
  }
  return out;
}

// The general entities of the internal subset and what they expand to.
class Entities {
 public:
  // Bounds the recursion between ExpandedSize and SizeOf.
  static constexpr int kMaxDepth = 40;

  bool Empty() const { return values_.empty(); }

  // A later declaration of the same name is ignored, as the XML parser does.
  void Declare(std::string_view name, std::string value) {
    values_.try_emplace(std::string(name), std::move(value));
  }

  // The bytes s takes with every declared entity in it replaced.
  bool ExpandedSize(std::string_view s, size_t& size, std::string* error, int depth = 0) {
    size = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      size_t end = 0;
      const std::string_view name = s[i] == '&' ? RefName(s, i, end) : std::string_view();
      const auto it = name.empty() ? values_.end() : values_.find(name);
      // An undeclared name, "&lt;" for instance, stays as written and counts byte by byte. With a
      // declared as "xyz", "1&a;2" comes to 1 + 3 + 1 = 5.
      if (it == values_.end()) {
        size = AddCapped(size, 1);
        continue;
      }
      size_t one = 0;
      if (!SizeOf(it->first, it->second, one, error, depth)) return false;
      size = AddCapped(size, one);
      // The loop's ++i then lands just past the ';'.
      i = end - 1;
    }
    return true;
  }

  // Appends s with the entities replaced (sizes were checked by ExpandedSize).
  void Expand(std::string_view s, std::string& out) const {
    // Has no guard against cycles or size of its own: call it only after ExpandedSize has
    // succeeded on the same text, or an entity that refers to itself would recurse without end.
    for (size_t i = 0; i < s.size(); ++i) {
      size_t end = 0;
      const std::string_view name = s[i] == '&' ? RefName(s, i, end) : std::string_view();
      const auto it = name.empty() ? values_.end() : values_.find(name);
      if (it == values_.end()) {
        out += s[i];
        continue;
      }
      Expand(it->second, out);
      i = end - 1;
    }
  }

 private:
  // Measures an entity once and remembers the size. If a is 10 bytes, b names a ten times and c
  // names b ten times, c comes to 1000 bytes after about twenty lookups, so deep nesting costs
  // little to measure.
  bool SizeOf(const std::string& name, const std::string& value, size_t& size, std::string* error,
              int depth) {
    if (const auto known = sizes_.find(name); known != sizes_.end()) {
      size = known->second;
      return true;
    }
    // The body's own references arrive with depth 0, so 40 entities not yet measured can be open
    // at once; one more fails.
    if (depth >= kMaxDepth)
      return Fail(error, "entities nested more than " + std::to_string(kMaxDepth) + " deep");
    // A name already open means a cycle: with a as "&b;" and b as "&a;", measuring a opens a, then
    // b, then meets a again.
    if (!open_.insert(name).second) return Fail(error, "the entity &" + name + "; refers to itself");
    const bool ok = ExpandedSize(value, size, error, depth + 1);
    // Closed on failure too, so open_ matches the calls in progress.
    open_.erase(name);
    if (!ok) return false;
    if (size > kMaxSvgEntityBytes)
      return Fail(error, "the entity &" + name + "; expands beyond the limit of " +
                             std::to_string(kMaxSvgEntityBytes) + " bytes");
    sizes_.emplace(name, size);
    return true;
  }

  // Values by name, with character references already decoded. The transparent comparison lets
  // find take a string_view without building a string.
  std::map<std::string, std::string, std::less<>> values_;
  // Holds sizes of fully measured entities within the limit.
  std::map<std::string, size_t, std::less<>> sizes_;
  // The entities being measured right now.
  std::set<std::string, std::less<>> open_;
};

// Reads "<!ENTITY name "value">" from just past "<!ENTITY".
bool ReadEntityDecl(std::string_view s, size_t& i, Entities& entities, std::string* error) {
  i = SkipSpace(s, i);
  if (At(s, i, "%")) return Fail(error, "parameter entities are not read");
  const size_t nameStart = i;
  while (i < s.size() && IsNameChar(s[i])) ++i;
  const std::string_view name = s.substr(nameStart, i - nameStart);
  i = SkipSpace(s, i);
  if (name.empty() || i >= s.size()) return Fail(error, "an unreadable entity declaration");
  // A quote starts the value; anything else, such as SYSTEM or PUBLIC, points outside the
  // document.
  if (s[i] != '"' && s[i] != '\'')
    return Fail(error, "the external entity &" + std::string(name) + "; is not read");
  const size_t end = s.find(s[i], i + 1);
  if (end == std::string_view::npos) return Fail(error, "an unreadable entity declaration");
  const std::string_view value = s.substr(i + 1, end - i - 1);
  // Tested before character references are decoded: a plain "50%" is refused, while "50&#37;"
  // passes.
  if (value.find('%') != std::string_view::npos) return Fail(error, "parameter entities are not read");
  i = SkipSpace(s, end + 1);
  if (!At(s, i, ">")) return Fail(error, "an unreadable entity declaration");
  ++i;
  entities.Declare(name, DecodeCharRefs(value));
  return true;
}

// Skips a declaration to its '>', past quoted strings.
size_t PastDeclaration(std::string_view s, size_t i) {
  while (i < s.size() && s[i] != '>') {
    // A '>' within quotes does not end the declaration. Past gives the place behind the closing
    // quote; the - 1 puts i on that quote for the ++i below.
    if (s[i] == '"' || s[i] == '\'') i = Past(s, i + 1, s.substr(i, 1)) - 1;
    ++i;
  }
  return std::min(i + 1, s.size());
}

// Reads the prolog up to the root element: the entities of the internal
// subset go to `entities`, and `bodyStart` is where the markup after the
// document type declaration begins.
bool ReadProlog(std::string_view s, Entities& entities, size_t& bodyStart, std::string* error) {
  // Steps over a UTF-8 byte order mark.
  size_t i = At(s, 0, "\xEF\xBB\xBF") ? 3 : 0;
  bodyStart = 0;
  for (;;) {
    i = SkipSpace(s, i);
    if (At(s, i, "<?")) {
      i = Past(s, i, "?>");
    } else if (At(s, i, "<!--")) {
      i = Past(s, i, "-->");
    } else if (At(s, i, "<!DOCTYPE")) {
      break;
    } else {
      // Without a document type declaration bodyStart stays 0; ScanMarkup skips the prolog's
      // comments and instructions itself.
      return true;
    }
  }
  // The external identifier, then the internal subset if there is one.
  i += 9;
  // Quoted identifiers may hold '[' or '>', so they are skipped whole.
  while (i < s.size() && s[i] != '[' && s[i] != '>') {
    if (s[i] == '"' || s[i] == '\'') i = Past(s, i + 1, s.substr(i, 1)) - 1;
    ++i;
  }
  if (At(s, i, "[")) {
    ++i;
    for (;;) {
      i = SkipSpace(s, i);
      // Text that ends inside the subset leaves too; Past below then gives the end, and the body
      // is empty.
      if (i >= s.size() || s[i] == ']') break;
      if (At(s, i, "<!--")) {
        i = Past(s, i, "-->");
      } else if (At(s, i, "<?")) {
        i = Past(s, i, "?>");
      } else if (At(s, i, "<!ENTITY")) {
        i += 8;
        if (!ReadEntityDecl(s, i, entities, error)) return false;
      } else if (At(s, i, "<!ELEMENT") || At(s, i, "<!NOTATION")) {
        i = PastDeclaration(s, i);
      } else if (At(s, i, "<!ATTLIST")) {
        // Such a list can give elements default attributes, numOctaves among them, that ScanMarkup
        // would not see in the markup.
        return Fail(error, "attribute list declarations are not read");
      } else if (s[i] == '%') {
        return Fail(error, "parameter entities are not read");
      } else {
        return Fail(error, "an unreadable document type declaration");
      }
    }
  }
  bodyStart = Past(s, i, ">");
  return true;
}

// Only encodings that keep '<' and '&' as their ASCII bytes are read: in any
// other the measuring above would not see the markup the parser sees.
bool ReadableEncoding(std::string_view s, std::string* error) {
  // UTF-16 and UTF-32 write ASCII markup with zero bytes in it, so this catches them even when
  // undeclared.
  if (s.find('\0') != std::string_view::npos)
    return Fail(error, "the text holds a zero byte (only UTF-8 is read)");
  if (!At(s, 0, "<?xml")) return true;
  const std::string_view decl = s.substr(0, s.find("?>"));
  const size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return true;
  size_t i = SkipSpace(decl, at + 8);
  if (!At(decl, i, "=")) return true;
  i = SkipSpace(decl, i + 1);
  if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return true;
  const size_t end = decl.find(decl[i], i + 1);
  // An unclosed quote gives an empty name, which matches nothing below and is refused.
  std::string name(decl.substr(i + 1, end == std::string_view::npos ? 0 : end - i - 1));
  for (char& c : name) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
  // Compared by their beginnings: "iso-8859-" takes in "iso-8859-1" and "iso-8859-15".
  for (std::string_view ok :
       {"utf-8", "utf8", "us-ascii", "ascii", "iso-8859-", "latin", "windows-125", "cp125"})
    if (name.compare(0, ok.size(), ok) == 0) return true;
  return Fail(error, "the encoding \"" + name + "\" is not read (only UTF-8 and single-byte Latin)");
}

// "svg:text" gives "text"; which namespace the prefix stands for is not looked at.
std::string_view LocalName(std::string_view name) {
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Opening and closing tags in ScanMarkup must both use this test, or textDepth would drift.
bool IsTextElement(std::string_view local) {
  return local == "text" || local == "tspan" || local == "textPath" || local == "tref";
}

// Leaves out the helper elements inside a primitive: feFuncR and its like, feMergeNode, and light
// sources such as fePointLight. feDiffuseLighting ends in "Lighting", so it still counts.
bool IsFilterPrimitive(std::string_view local) {
  return local.size() > 2 && local.substr(0, 2) == "fe" && local.substr(0, 6) != "feFunc" &&
         local != "feMergeNode" && !local.ends_with("Light");
}

// Characters (UTF-8 lead bytes) of character data.
size_t CharCount(std::string_view s) {
  return size_t(std::count_if(s.begin(), s.end(),
                              [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// "4.7" gives 4, while "-3" and "abc" give 0. The 64-bit n is capped at every digit, so
// "99999999999" gives 2147483647 instead of overflowing.
int LeadingInt(std::string_view v) {
  size_t i = SkipSpace(v, 0);
  if (At(v, i, "+")) ++i;
  int64_t n = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
    n = std::min<int64_t>(n * 10 + (v[i] - '0'), INT32_MAX);
  return int(n);
}

// Walks the markup: text characters, filter primitives and turbulence octaves.
bool ScanMarkup(std::string_view s, SvgCost& cost, std::string* error) {
  // Counts open text elements, not all elements: inside a tspan within a text it is 2.
  int textDepth = 0;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '<') {
      const size_t end = std::min(s.find('<', i), s.size());
      // Spaces count, and a character reference counts as it is written: "&#65;" is 5 characters.
      if (textDepth > 0) cost.TextChars += CharCount(s.substr(i, end - i));
      i = end;
    } else if (At(s, i, "<!--")) {
      i = Past(s, i, "-->");
    } else if (At(s, i, "<![CDATA[")) {
      const size_t end = Past(s, i, "]]>");
      if (textDepth > 0) cost.TextChars += CharCount(s.substr(i + 9, end - i - 9));
      i = end;
    } else if (At(s, i, "<?")) {
      i = Past(s, i, "?>");
    } else if (At(s, i, "<!")) {
      i = PastDeclaration(s, i);
    } else if (At(s, i, "</")) {
      size_t j = i + 2;
      while (j < s.size() && IsNameChar(s[j])) ++j;
      // The test for above zero keeps a stray closing tag from driving the depth negative, which
      // would hide later text from the count.
      if (textDepth > 0 && IsTextElement(LocalName(s.substr(i + 2, j - i - 2)))) --textDepth;
      i = Past(s, j, ">");
    } else {
      size_t j = i + 1;
      while (j < s.size() && IsNameChar(s[j])) ++j;
      const std::string_view local = LocalName(s.substr(i + 1, j - i - 1));
      const bool turbulence = local == "feTurbulence";
      // One octave is what SVG assumes when numOctaves is absent.
      int octaves = 1;
      bool closed = false;
      // The attributes, up to '>' or "/>".
      while (j < s.size()) {
        j = SkipSpace(s, j);
        if (At(s, j, ">")) {
          ++j;
          break;
        }
        if (At(s, j, "/>")) {
          j += 2;
          closed = true;
          break;
        }
        const size_t nameStart = j;
        while (j < s.size() && IsNameChar(s[j])) ++j;
        const std::string_view attr = LocalName(s.substr(nameStart, j - nameStart));
        // Without this step a stray character, such as a lone quote, would leave j in place and
        // the loop would not end. It can take j one past the end, which SkipSpace and At allow.
        if (j == nameStart) ++j;  // not a name: step over it
        j = SkipSpace(s, j);
        if (!At(s, j, "=")) continue;
        j = SkipSpace(s, j + 1);
        if (j < s.size() && (s[j] == '"' || s[j] == '\'')) {
          // Jumping to the matching quote keeps a '>' inside a value from ending the tag.
          const size_t end = std::min(s.find(s[j], j + 1), s.size());
          if (turbulence && attr == "numOctaves") octaves = LeadingInt(s.substr(j + 1, end - j - 1));
          j = std::min(end + 1, s.size());
        }
      }
      i = j;
      // A self-closed element has no closing tag to bring the depth down again.
      if (IsTextElement(local) && !closed) ++textDepth;
      if (IsFilterPrimitive(local)) ++cost.FilterPrimitives;
      if (turbulence) {
        // Checked per element, whereas text and filter primitives are checked as totals after the
        // scan.
        if (octaves > kMaxSvgTurbulenceOctaves)
          return Fail(error, "feTurbulence with " + std::to_string(octaves) +
                                 " octaves is above the limit of " +
                                 std::to_string(kMaxSvgTurbulenceOctaves));
        // Zero still counts as one: elements with 0, 3 and no numOctaves add up to 1 + 3 + 1 = 5.
        cost.TurbulenceOctaves += std::max(octaves, 1);
      }
    }
  }
  if (cost.TextChars > kMaxSvgTextChars)
    return Fail(error, std::to_string(cost.TextChars) + " characters of text are above the limit of " +
                           std::to_string(kMaxSvgTextChars));
  if (cost.FilterPrimitives > kMaxSvgFilterPrimitives)
    return Fail(error, std::to_string(cost.FilterPrimitives) + " filter primitives are above the limit of " +
                           std::to_string(kMaxSvgFilterPrimitives));
  return true;
}

// Looks for the bare word in any letter case, so an attribute, a style property, an element name
// or plain text sets it alike.
bool MentionsFilter(std::string_view s) {
  static constexpr std::string_view kWord = "filter";
  return std::search(s.begin(), s.end(), kWord.begin(), kWord.end(),
                     [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; }) != s.end();
}

}  // namespace

bool SvgCost::Measure(std::string_view text, SvgCost& cost, std::string* error) {
  // Reset first, so a reused object carries nothing over; after a failure it may hold partial
  // counts.
  cost = SvgCost();
  if (text.size() > kMaxSvgBytes)
    return Fail(error, "the text of " + std::to_string(text.size()) + " bytes is above the limit of " +
                           std::to_string(kMaxSvgBytes));
  if (!ReadableEncoding(text, error)) return false;
  Entities entities;
  size_t bodyStart = 0;
  if (!ReadProlog(text, entities, bodyStart, error)) return false;
  // Must outlive body, which becomes a view of it once entities are expanded.
  std::string expanded;
  std::string_view body = text.substr(bodyStart);
  if (!entities.Empty()) {
    size_t size = 0;
    if (!entities.ExpandedSize(body, size, error)) return false;
    // The limit is on growth, not on total size. The first comparison guards the unsigned
    // subtraction, as a short value can make the text smaller: "&long;" declared as "x" shrinks 6
    // bytes to 1.
    if (size > body.size() && size - body.size() > kMaxSvgEntityBytes)
      return Fail(error, "entities add more to the text than the limit of " +
                             std::to_string(kMaxSvgEntityBytes) + " bytes");
    expanded.reserve(size);
    entities.Expand(body, expanded);
    body = expanded;
  }
  // Searched after the expansion, so a filter that comes out of an entity is found.
  cost.HasFilters = MentionsFilter(body);
  return ScanMarkup(body, cost, error);
}

bool SvgCost::AllowsPicture(int width, int height, std::string* error) const {
  // Multiplied in 64 bits, as 50000 x 50000 would overflow an int; a negative side counts as 0.
  const int64_t pixels = int64_t(std::max(width, 0)) * std::max(height, 0);
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (pixels > kMaxSvgPixels)
    return Fail(error, "a picture of " + size + " is above the limit of " + std::to_string(kMaxSvgPixels) +
                           " pixels");
  if (HasFilters && pixels > kMaxSvgFilteredPixels)
    return Fail(error, "a picture of " + size + " with filters is above the limit of " +
                           std::to_string(kMaxSvgFilteredPixels) + " pixels");
  // Turbulence is computed per pixel and octave: 1000 x 1000 with 6 octaves in all weighs 6000000.
  // Pixels were capped above before this multiplication.
  if (pixels * TurbulenceOctaves > kMaxSvgTurbulenceWork)
    return Fail(error, "a picture of " + size + " with " + std::to_string(TurbulenceOctaves) +
                           " turbulence octaves is above the limit of " +
                           std::to_string(kMaxSvgTurbulenceWork) + " pixel octaves");
  return true;
}
