/*
 * Exercises the gathering of changed rectangles into a short list that still covers them all.
 * Small hand-made sets show when Add joins two parts and when it keeps them apart. A larger
 * scattered set then checks the limit on the number of parts, the cover, and that Take leaves
 * nothing behind.
 */
#include "platform/base/DirtyParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Adds up the areas, so pixels where parts overlap count more than once.
long long Pixels(const std::vector<TRect>& parts) {
  long long n = 0;
  for (const TRect& r : parts) n += (long long)r.Width() * r.Height();
  return n;
}

struct PartsCase {
  std::string name;
  std::vector<TRect> added;
  std::vector<TRect> expected;  // in any order
};

// Across the small gap, the parts hold 4000 + 3600 pixels and their join 8000, only 400 more.
// Joining the far pair would take 946000 pixels for 16000.
TEST(DirtyParts, KeepsFarPartsApartAndJoinsThoseThatCostLittleMore) {
  const std::vector<PartsCase> cases = {
      {"far apart", {{0, 0, 100, 40}, {900, 800, 1100, 860}}, {{0, 0, 100, 40}, {900, 800, 1100, 860}}},
      {"overlapping", {{0, 0, 100, 100}, {50, 50, 150, 150}}, {{0, 0, 150, 150}}},
      {"side by side", {{0, 0, 100, 40}, {100, 0, 200, 40}}, {{0, 0, 200, 40}}},
      {"inside another", {{0, 0, 300, 300}, {10, 10, 20, 20}}, {{0, 0, 300, 300}}},
      {"a small gap", {{0, 0, 100, 40}, {110, 0, 200, 40}}, {{0, 0, 200, 40}}},
      // The third reaches both: the join joins them all.
      {"a bridge", {{0, 0, 100, 100}, {400, 0, 500, 100}, {90, 0, 410, 100}}, {{0, 0, 500, 100}}},
      {"empty ones add nothing", {{5, 5, 5, 50}, {}, {10, 10, 20, 20}}, {{10, 10, 20, 20}}},
  };
  for (const PartsCase& c : cases) {
    SCOPED_TRACE(c.name);
    DirtyParts parts;
    for (const TRect& r : c.added) parts.Add(r);
    std::vector<TRect> got = parts.Parts();
    // With equal sizes and distinct expected parts, finding each of them proves the lists match in
    // any order.
    ASSERT_EQ(got.size(), c.expected.size());
    for (const TRect& r : c.expected) EXPECT_NE(std::find(got.begin(), got.end(), r), got.end());
  }
}

TEST(DirtyParts, ManyScatteredPartsStayFewAndCoverEveryOne) {
  DirtyParts parts;
  std::vector<TRect> added;
  for (int i = 0; i < 30; ++i) {
    const int x = (i * 397) % 1800, y = (i * 211) % 1000;
    added.push_back({x, y, x + 20, y + 10});
    parts.Add(added.back());
  }
  ASSERT_LE(parts.Parts().size(), DirtyParts::kMaxParts);
  for (const TRect& r : added) {
    const auto& got = parts.Parts();
    // One part alone must hold the whole rectangle: its intersection with r has to be r itself, so
    // two parts covering half each would not pass.
    EXPECT_TRUE(std::any_of(got.begin(), got.end(),
                            [&](const TRect& p) {
                              TRect in;
                              return IntersectRect(in, p, r) && in == r;
                            }))
        << r.Left << "," << r.Top;
  }
  // Still far less than the rectangle around them all.
  const TRect all = parts.Bounds();
  EXPECT_LT(Pixels(parts.Parts()), (long long)all.Width() * all.Height());
  EXPECT_FALSE(parts.Take().empty());
  EXPECT_TRUE(parts.Empty());
}

}  // namespace
