/*
 * Wraps PCRE2 so that callers see only standard types. Compile builds the pattern and keeps it in
 * Code, which frees it; Find needs that pattern, makes match data for each call and copies the
 * groups out of the text. Both clear the error text first, so when Find gives nullopt, an empty
 * text means no match and a filled one a failure.
 */
#include "platform/net/Regex.h"

// Must stand before pcre2.h, which uses it to map the plain names to the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

struct Regex::Code {
  pcre2_code* code = nullptr;
  ~Code() { pcre2_code_free(code); }
};

namespace {

std::string PcreMessage(int error) {
  PCRE2_UCHAR buffer[256];
  if (pcre2_get_error_message(error, buffer, sizeof buffer) < 0) return "error " + std::to_string(error);
  return reinterpret_cast<const char*>(buffer);
}

struct MatchData {
  pcre2_match_data* data;
  explicit MatchData(const pcre2_code* code) : data(pcre2_match_data_create_from_pattern(code, nullptr)) {}
  ~MatchData() { pcre2_match_data_free(data); }
};

}  // namespace

Regex::Regex() = default;
// Defined here, where Code is complete: unique_ptr needs that to delete it.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::Compile(std::string_view pattern, Options options) {
  // Dropped first, so a failed Compile leaves no pattern rather than the old one.
  code_.reset();
  error_.clear();
  uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  if (options.caseInsensitive) flags |= PCRE2_CASELESS;
  if (options.lazy) flags |= PCRE2_UNGREEDY;
  if (options.dotMatchesNewline) flags |= PCRE2_DOTALL;
  if (options.multiLine) flags |= PCRE2_MULTILINE;
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                                   &error, &offset, nullptr);
  if (!code) {
    error_ = PcreMessage(error) + " at offset " + std::to_string(offset);
    return false;
  }
  code_ = std::make_unique<Code>();
  code_->code = code;
  return true;
}

std::optional<Regex::Match> Regex::Find(std::string_view text, size_t from) const {
  error_.clear();
  if (!code_) {
    error_ = "no pattern compiled";
    return std::nullopt;
  }
  if (from > text.size()) return std::nullopt;
  MatchData md(code_->code);
  if (!md.data) {
    error_ = "out of memory";
    return std::nullopt;
  }
  const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from, 0,
                             md.data, nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (rc < 0) {
    error_ = PcreMessage(rc);
    return std::nullopt;
  }
  // Counts the pattern's groups plus the whole match, so the size of groups does not depend on
  // which took part. For (a)|(b)|(c) on "b", rc is 3 and groups is "b", unset, "b", unset.
  const uint32_t pairs = pcre2_get_ovector_count(md.data);
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.data);
  Match m;
  m.start = ov[0];
  m.end = ov[1];
  // Groups past rc did not take part in the match.
  for (uint32_t i = 0; i < pairs; ++i) {
    if (static_cast<int>(i) < rc && ov[2 * i] != PCRE2_UNSET) {
      m.groups.emplace_back(std::string(text.substr(ov[2 * i], ov[2 * i + 1] - ov[2 * i])));
    } else {
      m.groups.emplace_back(std::nullopt);
    }
  }
  return m;
}
