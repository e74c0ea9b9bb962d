/*
 * Checks that ZCompress and ZDecompress undo each other, and that ZDecompress throws EGraphicError
 * on damaged input or on output above the caller's limit.
 */
#include "platform/gfx/Zlib.h"

#include <gtest/gtest.h>

#include "platform/gfx/Bitmap32.h"

namespace {

TEST(Zlib, RoundTrips) {
  std::vector<uint8_t> data(100000);
  // Mixing in the higher bits of i keeps the data from being one short repeating run.
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t((i * 7) ^ (i >> 5));
  for (int level : {kZlibDefaultLevel, 0, 9}) {
    auto packed = ZCompress(data.data(), data.size(), level);
    EXPECT_EQ(packed[0], 0x78);  // a zlib header, not raw deflate
    EXPECT_EQ(ZDecompress(packed.data(), packed.size(), data.size()), data);
  }
  auto empty = ZCompress(nullptr, 0);
  EXPECT_TRUE(ZDecompress(empty.data(), empty.size(), 0).empty());
}

TEST(Zlib, CorruptTruncatedAndOversizedDataFail) {
  std::vector<uint8_t> zeros(10 * 1024 * 1024, 0);
  auto bomb = ZCompress(zeros.data(), zeros.size());
  ASSERT_LT(bomb.size(), 20000u);
  // The limit is a tenth of the real 10 MiB. The next call unpacks the same bytes with a limit of
  // exactly their size, so the limit is inclusive.
  EXPECT_THROW(ZDecompress(bomb.data(), bomb.size(), 1024 * 1024), EGraphicError);
  EXPECT_EQ(ZDecompress(bomb.data(), bomb.size(), zeros.size()).size(), zeros.size());

  const uint8_t text[] = "some text that compresses, some text that compresses";
  auto packed = ZCompress(text, sizeof text);
  // Half a stream stops before its end mark, which must count as an error and not as a short
  // result.
  EXPECT_THROW(ZDecompress(packed.data(), packed.size() / 2, 1000), EGraphicError);
  auto corrupt = packed;
  corrupt[packed.size() / 2] ^= 0x5A;
  corrupt[packed.size() - 1] ^= 0xFF;  // the checksum
  EXPECT_THROW(ZDecompress(corrupt.data(), corrupt.size(), 1000), EGraphicError);
  const uint8_t junk[] = {1, 2, 3, 4, 5};
  EXPECT_THROW(ZDecompress(junk, sizeof junk, 1000), EGraphicError);
  EXPECT_THROW(ZDecompress(nullptr, 0, 1000), EGraphicError);
}

}  // namespace
