#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Bitmap32.h"

class TQuorUIGif;

// What happens to a frame's rectangle before the next frame is drawn.
enum TDisposalType { dtUndefined, dtDoNothing, dtToBackground, dtToPrevious };

struct TgfFrame {
  int frLeft = 0;
  int frTop = 0;
  int frWidth = 0;
  int frHeight = 0;
  int frDelay = 0;  // ms
  TDisposalType frDisposalMethod = dtUndefined;
};

// The frames of an animation, numbered from 1.
class TgfFrameList {
 public:
  int Count() const { return static_cast<int>(frames_.size()); }
  void Add(const TgfFrame& frame) { frames_.push_back(frame); }
  // Frame I, 1..Count; any other I raises std::out_of_range "Frame index out of range".
  const TgfFrame& GetFrame(int I) const;

 private:
  std::vector<TgfFrame> frames_;
};

// The frames of a GIF, composed once, with their delays and loop count; draws
// one frame at a time.
class TQuorUIGifDecoder {
 public:
  // The frames of the GIF Gif has read. Raises EInvalidGraphicOperation when
  // it holds no image (code 18) or its frames are too large (code 25).
  explicit TQuorUIGifDecoder(TQuorUIGif& Gif);
  TQuorUIGifDecoder(const TQuorUIGifDecoder&) = delete;
  TQuorUIGifDecoder& operator=(const TQuorUIGifDecoder&) = delete;

  bool IsAnimated() const { return FFrames.Count() > 1; }
  int CurrentFrame() const { return FCurrentFrame; }
  // Above NumFrames goes to 1, 0 or below to NumFrames.
  void SetCurrentFrame(int AFrame);
  // The logical screen.
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // The sum of the frame delays in ms.
  int Duration() const { return FDuration; }
  int NumFrames() const { return FFrames.Count(); }
  // Times the animation plays: 0 = for ever.
  int NumIterations() const { return FNumIterations; }
  // True when the GIF asks for transparency or a frame has uncovered pixels.
  bool IsTransparent() const { return FIsTransparent; }
  TColor TransparentColor() const { return FTransparentColor; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool Animate() const { return FAnimate; }
  // Turning it on with several frames starts timing the current frame.
  void SetAnimate(bool Value);
  // While animating: the current frame's time and when it started (GetTickCount64).
  int CurrentInterval() const { return FCurrentInterval; }
  uint64_t LastTime() const { return FLastTime; }
  // The disposal of the frame last left.
  TDisposalType LastDisposal() const { return FLastDisposal; }

  const TgfFrameList& Frames() const { return FFrames; }
  // The frame's delay in ms (index 1..NumFrames), at least 1; 100 for a single frame.
  int GetDelay(int index) const;

  // The current frame stretched (nearest pixel) into (X, Y, Wid, Ht) of Dest,
  // replacing what is there, alpha included.
  void Draw(TBitmap32& Dest, int X, int Y, int Wid, int Ht);
  // The rectangle of the last draw.
  TRect StretchedRect() const { return FStretchedRect; }

  // The first frame, opaque (made on first use).
  const TBitmap32& MaskedBitmap();
  const TBitmap32& Bitmap() { return MaskedBitmap(); }
  // The first frame's transparency: white where transparent, black elsewhere;
  // nullptr when the GIF is not transparent.
  const TBitmap32* Mask();

 private:
  std::vector<TBitmap32> FStrip;  // one bitmap per frame
  TgfFrameList FFrames;
  int FWidth = 0;
  int FHeight = 0;
  int FDuration = 0;
  int FNumIterations = 1;
  bool FIsTransparent = false;
  TColor FTransparentColor = 0;
  bool FVisible = true;
  bool FAnimate = false;
  int FCurrentFrame = 1;
  TRect FStretchedRect;
  TDisposalType FLastDisposal = dtUndefined;
  int FCurrentInterval = 0;
  uint64_t FLastTime = 0;
  std::unique_ptr<TBitmap32> FMaskedBitmap;
  std::unique_ptr<TBitmap32> FMask;
};

// The decoder of a GIF file or of GIF bytes; nullptr on any failure (unreadable
// file, bad data, too large).
std::unique_ptr<TQuorUIGifDecoder> LoadGifDecoderFromFile(const std::string& AFileName);
std::unique_ptr<TQuorUIGifDecoder> LoadGifDecoderFromMemory(std::string_view Data);
