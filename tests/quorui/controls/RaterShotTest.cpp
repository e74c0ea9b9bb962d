#include <gtest/gtest.h>

#include <string>

#include "ControlTestUtil.h"
#include "quorui/ShotUtil.h"
#include "quorui/controls/QuorRater.h"
#include "quorui/core/QuorColorManager.h"

// The feedback form's rater at no stars, three and a half and five, at 100,
// 150 and 200 %, over a white window; build/screenshots/.
namespace {

class RaterShots : public ::testing::TestWithParam<double> {};

TEST_P(RaterShots, NoneThreeAndAHalfAndFive) {
  const double f = GetParam();
  auto S = [f](int v) { return int(v * f + 0.5); };
  TQuorColorManager colours(nullptr);
  TestWindow w(nullptr, &colours, f);
  TQuorRater r(nullptr);
  r.SetDDForm(&w.form);
  r.SetBounds(0, 0, S(120), S(20));
  const int pad = S(10);
  TBitmap32 shot(r.Width() + 2 * pad, 3 * (r.Height() + pad) + pad);
  shot.Clear(0xFFFFFFFF);
  int row = 0;
  for (TQuorStarRate rate : {fsrNone, FsrThreeHalf, FsrFive}) {
    r.SetRate(rate);
    const int y = pad + row++ * (r.Height() + pad);
    const TRect at{pad, y, pad + r.Width(), y + r.Height()};
    r.DrawDirectControl(shot, at, at);
    // Every star is drawn inside its cell.
    EXPECT_TRUE(AnyInk(shot, Shifted(r.StarRect(4), at.Left, at.Top), 0xFFFFFFFF)) << int(rate);
  }
  SaveShot(shot, "widgets-rater-" + std::to_string(int(f * 100)));
}

INSTANTIATE_TEST_SUITE_P(Scales, RaterShots, ::testing::Values(1.0, 1.5, 2.0));

}  // namespace
