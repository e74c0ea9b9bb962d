#pragma once

#include <cstddef>
#include <cstdint>

// The LZW decompressor of GIF image data: variable-width codes up to 12 bits,
// packed least significant bit first, written out row by row or in the four
// interlace passes.
class TGifZip {
 public:
  // Decodes data (the image's sub-blocks joined) into pixels, which holds
  // width x keptRows colour indexes and is left as it is where the data ends
  // early. The image is height rows tall; rows from keptRows on are decoded
  // (they decide where interlaced rows land) but not stored. Decoding stops at
  // the end code, at the end of the data or when every row is written. Raises
  // EInvalidGraphicOperation: code 12 for a minimum code size outside 1..8,
  // code 13 for a code the table cannot hold yet.
  static void Decode(const uint8_t* data, size_t size, int minCodeSize, int width, int height, int keptRows,
                     bool interlaced, uint8_t* pixels);

  // The most colour indexes `size` bytes of data can decode to, whatever they
  // hold: so a file cannot make the reader set aside room for pixels its data
  // could never fill. Raises code 12 for a minimum code size outside 1..8.
  static uint64_t MaxPixels(size_t size, int minCodeSize);
};
