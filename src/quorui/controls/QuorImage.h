#pragma once

#include <memory>
#include <string>
#include <vector>

#include "quorui/controls/QuorSavedHint.h"
#include "quorui/core/QuorUIGraphicControl.h"
#include "quorui/draw/QuorUITypes.h"

class TQuorImage;
class TQuorTimer;
class TQuorSVG;

class TQuorImageSkinSet {
 public:
  explicit TQuorImageSkinSet(TQuorImage* AOwner) : FOwner(AOwner) {}
  TQuorSkinOrder Graph() const { return FGraph; }
  void SetGraph(TQuorSkinOrder Value);

 private:
  TQuorImage* FOwner;
  TQuorSkinOrder FGraph = -1;
};

// The windowless picture control: one skin item, or its own 32-bit picture
// of one or more frames side by side, loaded from a PNG, GIF or SVG file or
// assigned. A picture of several frames can be animated, a GIF's frames with
// their own delays.
class TQuorImage : public TQuorUIGraphicControl {
 public:
  explicit TQuorImage(TComponent* AOwner);
  ~TQuorImage() override;

  const TBitmap32& Picture() const { return FPicture; }
  // Takes a copy; its FrameCount becomes the control's.
  void SetPicture(const TBitmap32& Value);
  const std::string& GraphicFile() const { return FGraphicFile; }
  void SetGraphicFile(const std::string& Value);
  int FrameCount() const { return FFrameCount; }
  void SetFrameCount(int Value);
  int AniDelay() const { return FAniDelay; }
  void SetAniDelay(int Value) { FAniDelay = Value; }
  bool GifAnimated() const { return FGifAnimated; }
  void SetGifAnimated(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  void SetAutoFit(bool Value) override;
  TQuorImageSkinSet* SkinSet() { return &FSkinSet; }

  // The frame shown now, its delays (GIF only, in ms) and the animation timer.
  int FrameIndex() const { return FFrameIndex; }
  const std::vector<int>& Delays() const { return FDelays; }
  TQuorTimer* Timer() const { return FTimer.get(); }
  // The interval the timer is given for the frame shown now.
  uint32_t FrameInterval() const;
  // The message of the last file that could not be read (empty after a good load).
  const std::string& LoadError() const { return FLoadError; }
  // How many times an SVG picture was rendered for stretching.
  int SvgRenders() const { return FSvgRenders; }

  TNotifyEvent OnChange;

  void Loaded() override;
  void DrawDirectControl(TBitmap32& DstBmp, const TRect& Arect, const TRect& cliprect) override;
  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) override;
  // Advances the animation by one frame (the timer's tick).
  void AnimationTick();

 private:
  void LoadFile();
  bool LoadGif(const std::string& Path);
  void UpdateAnimation();
  void PictureChanged();
  void FitToFrame();

  TQuorImageSkinSet FSkinSet{this};
  TBitmap32 FPicture;
  std::string FGraphicFile;
  int FFrameCount = 1;
  int FAniDelay = 300;
  bool FGifAnimated = false;
  bool FCenter = false;
  bool FStretch = false;
  int FFrameIndex = 0;
  std::unique_ptr<TQuorTimer> FTimer;
  std::vector<int> FDelays;
  std::string FLoadError;
  // The SVG picture rendered at the size it was last stretched to.
  TBitmap32 FSvgRendered;
  std::string FSvgRenderedSource;
  int FSvgRenders = 0;
};
