#pragma once

#include <string>
#include <vector>

// One piece of the task summary: a text and the style it is drawn in (0 the
// sentence, 1 the first value, 2 the values after it).
struct TSummaryRun {
  std::string Text;
  int Style = 0;
  bool operator==(const TSummaryRun&) const = default;
};

// Splits Sentence at its placeholders "%0:s", "%1:s", "%2:s" into runs, each
// value where its own placeholder stands, so a language may reorder them. A
// plain "%s" takes the next value in order, as Format reads it, so the older
// sentences written that way still split. "%%" is a percent sign. Values[i]
// fills placeholder i; the first Required of them must all be present, else
// there are no runs at all (a half sentence would say something else); the
// others are used where the sentence has them. Empty texts between values
// give no run.
std::vector<TSummaryRun> SplitTaskSentence(const std::string& Sentence,
                                           const std::vector<std::string>& Values, size_t Required);
