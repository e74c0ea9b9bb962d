#include "quorui/images/QuorUIGifZip.h"

#include <algorithm>

#include "quorui/images/QuorUIGif.h"

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;

// Where the next decoded index goes.
class PixelCursor {
 public:
  PixelCursor(int width, int height, int keptRows, bool interlaced, uint8_t* pixels)
      : width_(width), height_(height), keptRows_(keptRows), interlaced_(interlaced), pixels_(pixels) {}

  bool Done() const { return done_; }

  void Put(uint8_t index) {
    if (y_ < keptRows_) pixels_[static_cast<size_t>(y_) * width_ + x_] = index;
    if (++x_ < width_) return;
    x_ = 0;
    if (!interlaced_) {
      done_ = ++y_ >= height_;
      return;
    }
    y_ += kPassStep[pass_];
    while (y_ >= height_) {
      if (++pass_ == 4) {
        done_ = true;
        return;
      }
      y_ = kPassStart[pass_];
    }
  }

 private:
  static constexpr int kPassStart[4] = {0, 4, 2, 1};
  static constexpr int kPassStep[4] = {8, 8, 4, 2};

  int width_, height_, keptRows_;
  bool interlaced_;
  uint8_t* pixels_;
  int x_ = 0, y_ = 0, pass_ = 0;
  bool done_ = false;
};

// Codes of a growing width, least significant bit first.
class CodeReader {
 public:
  CodeReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // The next code of `bits` bits; -1 when the data holds no whole code more.
  int Next(int bits) {
    while (held_ < bits) {
      if (pos_ >= size_) return -1;
      buffer_ |= uint32_t(data_[pos_++]) << held_;
      held_ += 8;
    }
    int code = static_cast<int>(buffer_ & ((1u << bits) - 1));
    buffer_ >>= bits;
    held_ -= bits;
    return code;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  uint32_t buffer_ = 0;
  int held_ = 0;
};

void CheckCodeSize(int minCodeSize) {
  // Colour indexes are bytes, and the first code width must leave room for
  // the table to grow to 12 bits.
  if (minCodeSize < 1 || minCodeSize > 8) throw EInvalidGraphicOperation(gifInvalidLzwCodeSize);
}

}  // namespace

uint64_t TGifZip::MaxPixels(size_t size, int minCodeSize) {
  CheckCodeSize(minCodeSize);
  // Two limits, both from how a string grows by at most one index per code.
  // The k-th code after a clear code gives at most k + 1 indexes (and no more
  // than the table's size), and every code is at least minCodeSize + 1 bits
  // wide, which bounds short data.
  // A code of w bits gives fewer than 2^w indexes (the table holds fewer
  // entries than that while codes are w bits wide), so no bit carries more
  // than 2^12 / 12 indexes, which bounds long data.
  const uint64_t bits = uint64_t(size) * 8;
  const uint64_t codes = bits / uint64_t(minCodeSize + 1);
  const uint64_t perBit = (bits * kTableSize + kMaxCodeBits - 1) / kMaxCodeBits;
  // No string is longer than the table.
  const uint64_t growing = std::min<uint64_t>(codes, kTableSize);
  const uint64_t byCount = growing * (growing + 1) / 2 + (codes - growing) * kTableSize;
  return std::min(byCount, perBit);
}

void TGifZip::Decode(const uint8_t* data, size_t size, int minCodeSize, int width, int height, int keptRows,
                     bool interlaced, uint8_t* pixels) {
  CheckCodeSize(minCodeSize);
  if (width <= 0 || height <= 0) return;

  const int clearCode = 1 << minCodeSize;
  const int endCode = clearCode + 1;
  uint16_t prefix[kTableSize];
  uint8_t suffix[kTableSize];
  uint8_t stack[kTableSize];
  for (int i = 0; i < clearCode; ++i) {
    prefix[i] = 0;
    suffix[i] = static_cast<uint8_t>(i);
  }

  int codeSize = minCodeSize + 1;
  int nextSlot = clearCode + 2;
  int limit = 1 << codeSize;
  int previous = -1;  // none yet: a first code without a clear code adds no entry

  PixelCursor out(width, height, keptRows, interlaced, pixels);
  CodeReader in(data, size);

  // Pushes the string of `code` (which is in the table) and returns its first index.
  auto emit = [&](int code) {
    int sp = 0;
    while (code > endCode) {  // entries start at clearCode + 2
      stack[sp++] = suffix[code];
      code = prefix[code];
    }
    uint8_t first = static_cast<uint8_t>(code);
    stack[sp++] = first;
    while (sp > 0 && !out.Done()) out.Put(stack[--sp]);
    return first;
  };
  auto addEntry = [&](int prev, uint8_t first) {
    if (nextSlot >= kTableSize) return;  // full: no entry until the next clear code
    prefix[nextSlot] = static_cast<uint16_t>(prev);
    suffix[nextSlot] = first;
    if (++nextSlot >= limit && codeSize < kMaxCodeBits) {
      ++codeSize;
      limit <<= 1;
    }
  };

  while (!out.Done()) {
    int code = in.Next(codeSize);
    if (code < 0 || code == endCode) return;
    if (code == clearCode) {
      codeSize = minCodeSize + 1;
      nextSlot = clearCode + 2;
      limit = 1 << codeSize;
      do code = in.Next(codeSize);
      while (code == clearCode);
      if (code < 0) return;
      if (code == endCode) throw EInvalidGraphicOperation(gifInvalidLzwData);
      if (code >= nextSlot) code = 0;  // nothing is in the table yet: read as index 0
      emit(code);
      previous = code;
      continue;
    }
    if (code < nextSlot) {
      uint8_t first = emit(code);
      if (previous >= 0) addEntry(previous, first);
    } else if (code == nextSlot && previous >= 0) {
      // The string of the previous code plus its own first index.
      int c = previous;
      while (c > endCode) c = prefix[c];
      addEntry(previous, static_cast<uint8_t>(c));
      emit(code);
    } else {
      throw EInvalidGraphicOperation(gifInvalidLzwData);
    }
    previous = code;
  }
}
