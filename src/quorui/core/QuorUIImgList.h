#pragma once

#include <cstdint>

#include "platform/base/Geometry.h"
#include "quorui/draw/QuorUITypes.h"

class TBitmap32;

// The base of image lists that controls draw icons from. It holds the image
// size at 96 DPI, the DPI factor and the alpha; a concrete list supplies the
// images by overriding the drawing operations, which do nothing here.
class TQuorUIImgList {
 public:
  TQuorUIImgList() = default;
  virtual ~TQuorUIImgList() = default;
  TQuorUIImgList(const TQuorUIImgList&) = delete;
  TQuorUIImgList& operator=(const TQuorUIImgList&) = delete;

  uint8_t GetAlpha() const { return FAlpha; }
  int GetImgWidth() const { return FImgWidth; }
  int GetImgHeight() const { return FImgHeight; }
  double GetDfactor() const { return FDfactor; }
  void SetImgWidth(int value) { FImgWidth = value; }
  void SetImgHeight(int value) { FImgHeight = value; }
  // The image size at the current DPI factor.
  int Width() const { return RoundScaled(FImgWidth, FDfactor); }
  int Height() const { return RoundScaled(FImgHeight, FDfactor); }
  int Count() const { return GetCount(); }
  TBitmap32* WorkBmp() { return GetWorkBmp(); }

  virtual int GetCount() const { return 0; }
  virtual void SetDfactor(double value) { FDfactor = value; }
  virtual void SetAlpha(uint8_t value) { FAlpha = value; }
  virtual TBitmap32* GetWorkBmp() { return nullptr; }
  // Each draws image `index` onto a bitmap.
  virtual void Draw(TBitmap32& /*ACanvas*/, int /*Left*/, int /*Top*/, int /*index*/, bool /*IsEnabled*/) {}
  virtual void DrawTo(TBitmap32& /*DstBmp*/, int /*Left*/, int /*Top*/, int /*index*/, bool /*IsEnabled*/) {}
  virtual void DrawStateTo(TBitmap32& /*DstBmp*/, TQuorUIBtnStatus /*State*/, int /*Left*/, int /*Top*/,
                           int /*index*/, bool /*IsEnabled*/) {}
  virtual void DrawRect(TBitmap32& /*DstBmp*/, const TRect& /*dstRect*/, int /*index*/, bool /*Resize*/) {}
  virtual void DrawRect2(TBitmap32& /*DstBmp*/, const TRect& /*dstRect*/, int /*sw*/, int /*sh*/,
                         int /*index*/) {}
  virtual void DrawRect3(TBitmap32& /*DstBmp*/, const TRect& /*dstRect*/, int /*sw*/, int /*sh*/,
                         int /*index*/) {}

 private:
  uint8_t FAlpha = 255;
  int FImgHeight = 16;
  int FImgWidth = 16;
  double FDfactor = 1.0;
};
