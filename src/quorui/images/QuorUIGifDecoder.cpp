/*
 * Turns a read GIF into ready-to-draw frames with their delays and loop count. The constructor
 * composes and copies everything, so the TQuorUIGif may be destroyed afterwards. Nothing here
 * advances the animation: the caller compares times and sets the current frame. Frame numbers
 * start at 1, while the bitmaps in FStrip start at 0.
 */
#include "quorui/images/QuorUIGifDecoder.h"

#include <algorithm>
#include <stdexcept>

#include "platform/base/FileIO.h"
#include "platform/runtime/Clock.h"
#include "quorui/images/QuorUIGif.h"

const TgfFrame& TgfFrameList::GetFrame(int I) const {
  if (I < 1 || I > Count()) throw std::out_of_range("Frame index out of range");
  return frames_[I - 1];
}

TQuorUIGifDecoder::TQuorUIGifDecoder(TQuorUIGif& Gif) {
  // FCurrentFrame starts at 1, so there must be at least one frame for it to refer to.
  if (Gif.ImageCount() == 0) throw EInvalidGraphicOperation(gifNoImageDescription);
  FStrip = Gif.ComposeFrames();
  FWidth = Gif.Width();
  FHeight = Gif.Height();
  const int loops = Gif.LoopCount();
  // The stored count is taken as repeats after the first play: none gives 1, 0 stays 0 for
  // endless, and 3 gives 4.
  FNumIterations = loops < 0 ? 1 : loops == 0 ? 0 : loops + 1;
  FTransparentColor = Gif.TransparentColor();
  FIsTransparent = Gif.Transparent();
  // Images that leave part of the screen uncovered make the GIF transparent even without the flag.
  for (const TBitmap32& frame : FStrip) FIsTransparent = FIsTransparent || HasTransparentPixel(frame);
  for (int i = 0; i < Gif.ImageCount(); ++i) {
    TgfFrame f;
    // Relies on TDisposalType listing its values in the order of the numbers 0..3.
    f.frDisposalMethod = static_cast<TDisposalType>(Gif.GetImageDisposal(i));
    f.frLeft = Gif.GetImageLeft(i);
    f.frTop = Gif.GetImageTop(i);
    f.frWidth = Gif.GetImageWidth(i);
    f.frHeight = Gif.GetImageHeight(i);
    const int delay = Gif.GetImageDelay(i);
    // Hundredths become ms with a floor of 30: 2 gives 30, 5 gives 50, and 0 gives 100.
    f.frDelay = delay != 0 ? std::max(30, 10 * delay) : 100;
    FDuration += f.frDelay;
    FFrames.Add(f);
  }
  if (IsAnimated()) FLastDisposal = dtToBackground;
}

void TQuorUIGifDecoder::SetCurrentFrame(int AFrame) {
  if (AFrame == FCurrentFrame) return;
  FLastDisposal = FFrames.GetFrame(FCurrentFrame).frDisposalMethod;
  if (AFrame > NumFrames())
    FCurrentFrame = 1;
  else if (AFrame <= 0)
    FCurrentFrame = NumFrames();
  else
    FCurrentFrame = AFrame;
  if (IsAnimated()) FLastDisposal = dtToBackground;
}

void TQuorUIGifDecoder::SetAnimate(bool Value) {
  if (Value == FAnimate) return;
  FAnimate = Value;
  if (Value && NumFrames() > 1) {
    FCurrentInterval = std::max(FFrames.GetFrame(FCurrentFrame).frDelay, 1);
    FLastTime = GetTickCount64();
  }
}

int TQuorUIGifDecoder::GetDelay(int index) const {
  // Returns before the index is looked at, so a single frame accepts any index.
  if (NumFrames() < 2) return 100;
  return std::max(FFrames.GetFrame(index).frDelay, 1);
}

void TQuorUIGifDecoder::Draw(TBitmap32& Dest, int X, int Y, int Wid, int Ht) {
  // Recorded even when nothing gets drawn.
  FStretchedRect = TRect{X, Y, X + Wid, Y + Ht};
  if (!FVisible || FStrip.empty()) return;
  const TBitmap32& frame = FStrip[FCurrentFrame - 1];
  if (frame.Empty()) return;
  // Frames are opaque-mode, nearest-pixel bitmaps: a plain copy, stretched.
  Dest.Draw(FStretchedRect, frame.BoundsRect(), frame);
}

const TBitmap32& TQuorUIGifDecoder::MaskedBitmap() {
  if (!FMaskedBitmap) {
    FMaskedBitmap = std::make_unique<TBitmap32>();
    if (!FStrip.empty()) {
      const TBitmap32& first = FStrip.front();
      *FMaskedBitmap = first;
      FMaskedBitmap->ResetAlpha(255);
      // Taken from the first frame itself, because the copy has just lost its alpha.
      if (FIsTransparent) FMask = std::make_unique<TBitmap32>(TransparencyMask(first));
    }
  }
  return *FMaskedBitmap;
}

const TBitmap32* TQuorUIGifDecoder::Mask() {
  // Called for its side effect: it builds the mask on first use.
  MaskedBitmap();
  return FMask.get();
}

std::unique_ptr<TQuorUIGifDecoder> LoadGifDecoderFromMemory(std::string_view Data) {
  try {
    TQuorUIGif gif;
    gif.LoadFromStream(Data);
    return std::make_unique<TQuorUIGifDecoder>(gif);
  } catch (const std::exception&) {
    return nullptr;  // bad data, too large, out of memory
  }
}

std::unique_ptr<TQuorUIGifDecoder> LoadGifDecoderFromFile(const std::string& AFileName) {
  // No GIF whose frames fit the strip limit comes near this size.
  constexpr size_t kMaxFileSize = size_t(256) << 20;
  std::string data;
  if (!ReadWholeFile(AFileName, data, kMaxFileSize)) return nullptr;
  return LoadGifDecoderFromMemory(data);
}
