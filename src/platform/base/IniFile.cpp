/*
 * Parses INI text into ordered sections and entries, answers typed reads and writes on them, and
 * turns them back into bytes for saving. Typed reads look the entry up and fall back to the
 * caller's default when its text does not parse; typed writes make text and pass it to
 * WriteString, which cleans it. The vectors hold the order and the hash maps hold lower-case names
 * with positions in those vectors, so removing an element means rebuilding the map beside it.
 * Nothing reaches the disk until UpdateFile.
 */
#include "platform/base/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/base/Exception.h"
#include "platform/base/FileIO.h"
#include "platform/base/Format.h"
#include "platform/base/StringUtils.h"
#include "platform/base/TextToValue.h"

namespace {

// A line break inside a written name or value would split it into lines of
// their own on the next read, and could forge sections or keys; it becomes a space.
std::string OneLine(std::string_view text) {
  // Each break character becomes one space, so "a\n[b]" is stored as "a [b]" and a CR LF pair
  // leaves two spaces.
  std::string out(text);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

// Without a precision, to_chars gives the shortest text that reads back as the same double, with
// '.' in every locale. That is far shorter than 64 characters, so the result needs no error check.
std::string FloatText(double value) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof(buf), value);
  return std::string(buf, result.ptr);
}

// Low byte first: the unit 0x20AC is appended as AC 20.
void AppendUtf16LE(std::string& out, std::string_view utf8) {
  for (const char16_t unit : Utf8ToUtf16(utf8)) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  }
}

// The length test keeps a lone quote character from matching itself as both ends of a pair.
bool BetweenQuotes(std::string_view v) {
  return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

}  // namespace

// Inner quotes need no escaping because reading removes just the outer pair: "a" with its quotes
// is stored as ""a"" and comes back as "a". An empty value is returned bare.
std::string IniQuotedValue(std::string_view Value) {
  if (TrimView(Value).size() == Value.size() && !BetweenQuotes(Value)) return std::string(Value);
  return "\"" + std::string(Value) + "\"";
}

std::string IniUnquotedValue(std::string_view Value) {
  return std::string(BetweenQuotes(Value) ? Value.substr(1, Value.size() - 2) : Value);
}

TMemIniFile::TMemIniFile() = default;

TMemIniFile::TMemIniFile(std::string fileName, size_t maxSize) : fileName_(std::move(fileName)) {
  std::string bytes;
  switch (ReadWholeFileChecked(fileName_, bytes, maxSize, &loadError_)) {
    case ReadFileResult::Read:
      LoadFromBytes(bytes);
      break;
    // loadState_ already starts as Missing, so there is nothing to set here.
    case ReadFileResult::Missing:
      break;
    case ReadFileResult::Failed:
      loadState_ = LoadStatus::Unreadable;
      break;
  }
}

TMemIniFile::TMemIniFile(std::string fileName, std::string_view bytes) : fileName_(std::move(fileName)) {
  LoadFromBytes(bytes);
}

// Resets the state of any earlier load first, so the counters and the error describe this text
// alone. The encoding found here replaces one set through SetEncoding.
void TMemIniFile::LoadFromBytes(std::string_view bytes, size_t maxLine) {
  Clear();
  loadState_ = LoadStatus::Loaded;
  loadError_.clear();
  droppedLines_ = 0;
  longLines_ = 0;
  const std::string text = DecodeText(bytes, &encoding_);
  // A single CR LF anywhere makes ToText end every line that way, even if the text mixed its line
  // ends.
  crlf_ = text.find("\r\n") != std::string::npos;
  // Points into sections_, which may move when a section is added. That happens only at a header
  // line, which sets this pointer anew at once.
  Section* current = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = TrimView(std::string_view(text).substr(pos, end - pos));
    pos = end;
    // CR, LF and CR LF each count as one break; the CR must be tested first for the pair to be
    // taken together.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    // Checked before the line is classified, so an overlong comment counts as dropped too.
    if (line.size() > maxLine) {
      ++longLines_;
      ++droppedLines_;
      continue;
    }

    // Blank and comment lines are skipped without being counted, and ToText does not bring them
    // back.
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      const std::string_view name = TrimView(line.substr(1, line.size() - 2));
      // A repeated header reopens the earlier section, so keys from both places end up together
      // under the first spelling.
      current = FindSection(name);
      if (!current) current = &AddSection(name);
      continue;
    }
    // The first '=' splits the line: "a=b=c" gives key "a" and value "b=c". With no '=' the key
    // stays empty and the line is dropped below, so equals + 1 is never computed from npos.
    const size_t equals = line.find('=');
    const std::string_view key =
        equals == std::string_view::npos ? std::string_view() : TrimView(line.substr(0, equals));
    // The first of duplicate keys is the one that counts.
    if (!current || key.empty() || current->index.count(LowerCase(key))) {
      ++droppedLines_;
      continue;
    }
    AddEntry(*current, key, TrimView(line.substr(equals + 1)));
  }
}

std::string TMemIniFile::ToText() const {
  const char* eol = crlf_ ? "\r\n" : "\n";
  std::string out;
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (i > 0) out += eol;
    out += "[" + sections_[i].name + "]" + eol;
    for (const Entry& e : sections_[i].entries) out += e.key + "=" + e.value + eol;
  }
  return out;
}

const TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name) const {
  const auto it = sectionIndex_.find(LowerCase(name));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name) {
  const auto it = sectionIndex_.find(LowerCase(name));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const TMemIniFile::Entry* TMemIniFile::FindEntry(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return nullptr;
  const auto it = s->index.find(LowerCase(key));
  return it == s->index.end() ? nullptr : &s->entries[it->second];
}

// The position is taken before the push, so it is the new element's. Callers first check that the
// name is absent, since emplace would keep an older position. The returned reference holds until
// sections_ next changes.
TMemIniFile::Section& TMemIniFile::AddSection(std::string_view name) {
  sectionIndex_.emplace(LowerCase(name), sections_.size());
  sections_.push_back(Section{std::string(name), {}, {}});
  return sections_.back();
}

void TMemIniFile::AddEntry(Section& section, std::string_view key, std::string_view value) {
  section.index.emplace(LowerCase(key), section.entries.size());
  section.entries.push_back(Entry{std::string(key), std::string(value)});
}

void TMemIniFile::ReindexSections() {
  sectionIndex_.clear();
  for (size_t i = 0; i < sections_.size(); ++i) sectionIndex_.emplace(LowerCase(sections_[i].name), i);
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const {
  const Entry* e = FindEntry(section, key);
  return e ? e->value : std::string(def);
}

// An existing key keeps its spelling and its place, and only the value changes; a new key goes to
// the end of its section, which is created if needed.
void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string name = OneLine(TrimView(section));
  const std::string k = OneLine(TrimView(key));
  if (k.empty()) return;  // a line "=value" has no key to read back
  // Values are trimmed when read, so store them the way they will come back.
  const std::string v = OneLine(TrimView(value));
  Section* s = FindSection(name);
  if (!s) s = &AddSection(name);
  const auto it = s->index.find(LowerCase(k));
  if (it != s->index.end())
    s->entries[it->second].value = v;
  else
    AddEntry(*s, k, v);
}

long long TMemIniFile::ReadInteger(std::string_view section, std::string_view key, long long def) const {
  const Entry* e = FindEntry(section, key);
  long long value;
  // value has no initial content and is used only after the parse succeeded.
  return e && TryStrToInt64(e->value, value) ? value : def;
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view key, long long value) {
  WriteString(section, key, std::to_string(value));
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // The default travels as 1 or 0, so a word such as "yes", which is no integer, gives def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

double TMemIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  const Entry* e = FindEntry(section, key);
  double value;
  return e && TryStrToFloat(e->value, value) ? value : def;
}

void TMemIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, FloatText(value));
}

TDateTime TMemIniFile::ReadDateTime(std::string_view section, std::string_view key, TDateTime def) const {
  const Entry* e = FindEntry(section, key);
  TDateTime value;
  return e && TryStrToIsoDateTime(e->value, value) ? value : def;
}

void TMemIniFile::WriteDateTime(std::string_view section, std::string_view key, TDateTime value) {
  // Between -1 and 0 the text form cannot tell the value from its mirror image
  // after 0, and outside years 1..9999 there is no text form: write the number.
  TDateTime first, last;
  TryEncodeDate(1, 1, 1, first);
  TryEncodeDate(9999, 12, 31, last);
  // NaN fails every comparison, so it needs the isfinite test. last is midnight at the start of
  // the final day, and last + 1 as the excluded bound keeps that whole day in the text form.
  if (!std::isfinite(value) || (value > -1 && value < 0) || value < first || value >= last + 1) {
    WriteString(section, key, FloatText(value));
    return;
  }
  int y, m, d, h, n, s, ms;
  DecodeDateTime(value, y, m, d, h, n, s, ms);
  if (y > 9999) {  // 9999-12-31 23:59:59.9996 rounds past the last day
    WriteString(section, key, FloatText(value));
    return;
  }
  // The text stops at milliseconds, so a finer part of the value is lost.
  WriteString(section, key, Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d.%.3d", {y, m, d, h, n, s, ms}));
}

bool TMemIniFile::SectionExists(std::string_view section) const {
  return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindEntry(section, key) != nullptr;
}

std::vector<std::string> TMemIniFile::ReadSections() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const Section& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> TMemIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section))
    for (const Entry& e : s->entries) keys.push_back(e.key);
  return keys;
}

void TMemIniFile::EraseSection(std::string_view section) {
  const auto it = sectionIndex_.find(LowerCase(section));
  if (it == sectionIndex_.end()) return;
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Sections after the erased one moved down a place, so their stored positions are out of date.
  ReindexSections();
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
  Section* s = FindSection(section);
  if (!s) return;
  const auto it = s->index.find(LowerCase(key));
  if (it == s->index.end()) return;
  s->entries.erase(s->entries.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Later entries shift as well: with keys a, b, c, deleting b moves c from position 2 to 1.
  s->index.clear();
  for (size_t i = 0; i < s->entries.size(); ++i) s->index.emplace(LowerCase(s->entries[i].key), i);
}

// Empties the sections only; the file name, encoding, line-end style and load results stay.
void TMemIniFile::Clear() {
  sections_.clear();
  sectionIndex_.clear();
}

std::string TMemIniFile::FileBytes() const {
  std::string bytes;
  const std::string text = ToText();
  if (encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE) {
    // The mark is in little-endian order to match AppendUtf16LE, also for text that was read as
    // big-endian.
    bytes = "\xFF\xFE";
    AppendUtf16LE(bytes, text);
  } else {
    if (encoding_ == TextEncoding::Utf8Bom) bytes = "\xEF\xBB\xBF";
    bytes += text;
  }
  return bytes;
}

void TMemIniFile::UpdateFile() const {
  // An object made without a file name can be read and changed, but saving it stops here before
  // any bytes are built.
  if (fileName_.empty()) throw EFileError("Cannot save settings: no file name");
  WriteFileAtomically(fileName_, FileBytes());
}
