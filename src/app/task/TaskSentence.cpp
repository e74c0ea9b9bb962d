/*
 * Cuts a sentence into styled runs in one scan from left to right, collecting plain text until a
 * placeholder or the end flushes it. A malformed placeholder, or one whose index has no value,
 * stays in the text as written.
 */
#include "app/task/TaskSentence.h"

namespace {

// The placeholder starting at Sentence[i] ('%'): its index and length; false
// for anything else. Next is the index a plain "%s" takes.
bool ReadPlaceholder(const std::string& Sentence, size_t i, size_t Next, size_t& Index, size_t& Length) {
  if (i + 1 < Sentence.size() && Sentence[i + 1] == 's') {
    Index = Next;
    Length = 2;
    return true;
  }
  // At most three digits are read, which keeps the value below 1000; "%1234:s" then fails the
  // colon test.
  size_t j = i + 1;
  size_t value = 0;
  while (j < Sentence.size() && Sentence[j] >= '0' && Sentence[j] <= '9' && j - i <= 3)
    value = value * 10 + static_cast<size_t>(Sentence[j++] - '0');
  if (j == i + 1 || j + 1 >= Sentence.size() || Sentence[j] != ':' || Sentence[j + 1] != 's') return false;
  Index = value;
  Length = j + 2 - i;
  return true;
}

}  // namespace

std::vector<TSummaryRun> SplitTaskSentence(const std::string& Sentence,
                                           const std::vector<std::string>& Values, size_t Required) {
  std::vector<TSummaryRun> runs;
  std::vector<bool> seen(Values.size(), false);
  std::string text;
  bool anyValue = false;
  size_t next = 0;
  auto flushText = [&] {
    if (!text.empty()) runs.push_back({text, 0});
    text.clear();
  };
  for (size_t i = 0; i < Sentence.size();) {
    size_t index = 0, length = 0;
    // Tested before placeholders, so "%%s" gives the text "%s" and uses up no value.
    if (Sentence[i] == '%' && i + 1 < Sentence.size() && Sentence[i + 1] == '%') {
      text += '%';
      i += 2;
    } else if (Sentence[i] == '%' && ReadPlaceholder(Sentence, i, next, index, length) &&
               index < Values.size()) {
      flushText();
      runs.push_back({Values[index], anyValue ? 2 : 1});
      anyValue = true;
      seen[index] = true;
      // After "%1:s" a plain "%s" takes Values[2].
      next = index + 1;
      i += length;
    } else {
      text += Sentence[i++];
    }
  }
  flushText();
  // A Required larger than Values asks only for the values there are.
  for (size_t i = 0; i < Required && i < Values.size(); ++i)
    if (!seen[i]) return {};
  return runs;
}
