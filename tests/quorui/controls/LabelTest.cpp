#include <gtest/gtest.h>

#include "quorui/controls/QuorLabel.h"

TEST(Label, Builds) {
  TQuorLabel label(nullptr);
  EXPECT_EQ(label.Width(), 100);
}
