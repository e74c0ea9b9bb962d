// Feeds arbitrary bytes to the GIF reader and the frame decoder: they must
// either read the file or throw EInvalidGraphicOperation, never crash, read out
// of bounds or run away with memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quorui/images/QuorUIGif.h"
#include "quorui/images/QuorUIGifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TQuorUIGif gif;
  try {
    gif.LoadFromStream(data, size);
  } catch (const EInvalidGraphicOperation& e) {
    if (gif.LastErrorCode() != e.Code()) __builtin_trap();
    return 0;
  }
  if (gif.ImageCount() < 1) __builtin_trap();
  for (int i = 0; i < gif.ImageCount(); ++i) {
    const TGifImageDescriptor& d = gif.GetImageDescriptor(i);
    if (d.rPixelList.size() != size_t(d.rWidth) * size_t(d.rHeight) || d.rHeight > gif.Height())
      __builtin_trap();
    if (d.rLocalColorTable < 0 || d.rLocalColorTable >= gif.ColorTableCount()) __builtin_trap();
  }
  // Composing is bounded by the strip limit, and its paths do not depend on
  // the size: compose only small animations (a frame of 64K pixels is 256 KiB,
  // copied several times a run), so the runs stay quick.
  if (int64_t(gif.Width()) * gif.Height() * gif.ImageCount() > (int64_t(1) << 16)) return 0;
  try {
    std::vector<TBitmap32> frames = gif.ComposeFrames();
    if (int(frames.size()) != gif.ImageCount()) __builtin_trap();
    TQuorUIGifDecoder decoder(gif);
    TBitmap32 dest(64, 64);
    decoder.SetCurrentFrame(decoder.NumFrames());
    decoder.Draw(dest, -3, 5, 80, 7);
    decoder.MaskedBitmap();
  } catch (const EInvalidGraphicOperation&) {
  }
  return 0;
}
