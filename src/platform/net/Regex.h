#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A compiled regular expression on PCRE2 in UTF-8 mode. The defaults are
// those the program's texts are written for: case-insensitive, quantifiers
// lazy unless followed by "?", and "." also matching line breaks.
class Regex {
 public:
  struct Options {
    bool caseInsensitive = true;
    bool lazy = true;
    bool dotMatchesNewline = true;
    bool multiLine = false;
  };

  // One match: the whole match and each group; an unset group is nullopt.
  struct Match {
    std::vector<std::optional<std::string>> groups;  // [0] is the whole match
    size_t start = 0;                                // byte offset of the whole match
    size_t end = 0;
  };

  Regex();
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;

  // False with ErrorText() set when the pattern is not valid.
  bool Compile(std::string_view pattern, Options options);
  bool Compile(std::string_view pattern) { return Compile(pattern, Options{}); }
  bool IsCompiled() const { return code_ != nullptr; }
  const std::string& ErrorText() const { return error_; }

  // The first match at or after byte offset `from`; nullopt when there is
  // none or matching fails (ErrorText() then says why). Malformed UTF-8 in
  // the text never matches inside the bad bytes but is not an error.
  std::optional<Match> Find(std::string_view text, size_t from = 0) const;

 private:
  struct Code;
  std::unique_ptr<Code> code_;
  mutable std::string error_;
};
