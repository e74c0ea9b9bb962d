/*
 * Checks the small value types that hold layout settings, along with the base image list. The
 * common pattern is to store a plain integer and apply the scale factor only on reading, so a
 * factor can change at any time without losing the original. Reads round to the nearest integer,
 * with halves going to even, and stay within int. Setters turn negative margins and split
 * positions into 0, and padding reports a change only when the stored value really differs.
 */
#include "quorui/draw/QuorUITypes.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "quorui/core/QuorUIImgList.h"

TEST(QuorUIPadding, ReadsScaledOnlyAboveFactorOne) {
  struct Case {
    int stored;
    double factor;
    // A factor below one is ignored, so 4 at 0.8 still reads 4, while 3 at 1.25 is 3.75 and reads
    // 4.
    int read;
  } cases[] = {{4, 1.5, 6},  {4, 0.8, 4}, {4, 1.0, 4}, {5, 1.5, 8} /* 7.5 rounds to even */,
               {3, 1.25, 4}, {0, 2.0, 0}};
  for (const Case& c : cases) {
    TQuorUIPadding p;
    p.SetLeft(c.stored);
    p.SetBottom(c.stored);
    p.Dfactor = c.factor;
    EXPECT_EQ(p.GetLeft(), c.read) << c.stored << " x " << c.factor;
    EXPECT_EQ(p.GetBottom(), c.read);
    EXPECT_EQ(p.StoredLeft(), c.stored);
  }
}

TEST(QuorUIPadding, ChangeEventOnlyOnRealChangesAndAssignStaysQuiet) {
  TQuorUIPadding p;
  std::vector<TQuorUIPadding*> senders;
  p.OnChange = [&](TQuorUIPadding* s) { senders.push_back(s); };
  p.SetTop(0);  // already 0
  EXPECT_TRUE(senders.empty());
  p.SetTop(3);
  p.SetTop(3);
  p.SetRight(-7);  // a margin is never negative: stays 0, no change
  ASSERT_EQ(senders.size(), 1u);
  EXPECT_EQ(senders[0], &p);
  EXPECT_EQ(p.GetRight(), 0);

  TQuorUIPadding src;
  src.SetLeft(1);
  src.SetTop(2);
  src.SetRight(3);
  src.SetBottom(4);
  src.Dfactor = 2.0;
  // Copies the stored values and the factor together without raising the event. Left then reads 1
  // * 2 = 2, while StoredRight still gives the unscaled 3.
  p.Assign(src);
  EXPECT_EQ(senders.size(), 1u);
  EXPECT_EQ(p.GetLeft(), 2);
  EXPECT_EQ(p.StoredRight(), 3);
  EXPECT_EQ(p.GetBottom(), 8);
  EXPECT_DOUBLE_EQ(p.Dfactor, 2.0);
}

TEST(QuorUIRect, EmptyAndValid) {
  struct Case {
    TQuorUIRect r;
    bool empty, valid;
  } cases[] = {
      {TQuorUIRect(), true, false},           {TQuorUIRect(0, 0, 5, 0), true, true},
      {TQuorUIRect(1, 2, 4, 7), false, true}, {TQuorUIRect(5, 5, 2, 2), true, false},
      {TQuorUIRect(0, 0, 0, 3), true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.r.IsRectEmpty(), c.empty)
        << c.r.Left << "," << c.r.Top << "," << c.r.Right << "," << c.r.Bottom;
    EXPECT_EQ(c.r.IsValid(), c.valid);
  }
  TQuorUIRect r;
  r.SetRect(1, 2, 4, 7);
  EXPECT_EQ(r.Width(), 3);
  EXPECT_EQ(r.Height(), 5);
  EXPECT_EQ(r.GetRect(), Rect(1, 2, 4, 7));
  TQuorUIRect a, b;
  r.AssignTo(a);
  b.Assign(r);
  EXPECT_EQ(a, r);
  EXPECT_EQ(b, r);
}

TEST(QuorVerSplit, StoresAndAssigns) {
  TQuorVerSplit s;
  EXPECT_EQ(s.GetY1(), 0);
  s.SetY1(4);
  s.SetY2(-1);
  EXPECT_EQ(s.GetY1(), 4);
  EXPECT_EQ(s.GetY2(), 0);
  TQuorVerSplit t;
  s.SetY2(9);
  t.Assign(s);
  EXPECT_EQ(t.GetY1(), 4);
  EXPECT_EQ(t.GetY2(), 9);
}

TEST(QuorUITypes, DpiScalesAndSets) {
  const double scales[] = {1, 1.25, 1.5, 1.75, 2, 2.5, 3, 3.5, 4};
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(ScaleOfDPI(static_cast<TQuorUIDPI>(i)), scales[i]);
  // An index past the last scale gives 0, so a caller must not divide by the result unchecked.
  EXPECT_EQ(ScaleOfDPI(static_cast<TQuorUIDPI>(9)), 0.0);

  TQuorUIDPIs set{TQuorUIDPI::Fd100, TQuorUIDPI::Fd200};
  // Each member takes the bit of its ordinal: Fd100 is bit 0 and Fd200 is bit 4, which makes 1 +
  // 16. Reordering the enum would change what FromBits reads.
  EXPECT_EQ(set.Bits(), 0b10001u);
  EXPECT_TRUE(set.Contains(TQuorUIDPI::Fd200));
  EXPECT_FALSE(set.Contains(TQuorUIDPI::Fd150));
  set.Exclude(TQuorUIDPI::Fd100);
  EXPECT_EQ(set, TQuorUIDPIs::FromBits(0b10000u));

  TQuorUIFormBtns btns{TQuorUIFormBtn::BbiClose, TQuorUIFormBtn::BbiMinimize};
  EXPECT_TRUE(btns.Contains(TQuorUIFormBtn::BbiClose));
  EXPECT_FALSE(btns.Contains(TQuorUIFormBtn::BbiSkin));
  EXPECT_EQ(static_cast<int>(fsrEmpty), 11);
  EXPECT_EQ(static_cast<int>(bsSelect), 4);
}

TEST(QuorUIImgList, BaseHoldsSizesAndDrawsNothing) {
  TQuorUIImgList list;
  EXPECT_EQ(list.GetAlpha(), 255);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.WorkBmp(), nullptr);
  EXPECT_EQ(list.Width(), 16);
  list.SetImgWidth(20);
  list.SetImgHeight(15);
  list.SetDfactor(1.25);
  EXPECT_EQ(list.Width(), 25);
  EXPECT_EQ(list.Height(), 19);  // 18.75
  list.SetDfactor(1.5);
  EXPECT_EQ(list.Height(), 22);  // 22.5 rounds to even
  list.SetAlpha(100);
  EXPECT_EQ(list.GetAlpha(), 100);
  // NaN has no meaningful integer value, so it reads as 0; a product too large for int stops at
  // the maximum instead of wrapping.
  list.SetDfactor(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(list.Width(), 0);
  list.SetDfactor(1e300);
  EXPECT_EQ(list.Width(), std::numeric_limits<int>::max());
}

TEST(QuorUIPadding, HugeFactorsStayInRange) {
  TQuorUIPadding p;
  p.SetLeft(2147483647);
  p.Dfactor = 4.0;
  // Four times the largest int does not fit, so the read stays at that maximum and never turns
  // negative.
  EXPECT_EQ(p.GetLeft(), 2147483647);
}
