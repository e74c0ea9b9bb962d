#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"
#include "quorui/core/QuorSkinData.h"
#include "quorui/draw/QuorUITypes.h"

class TQuorSkinItems;
class TQuorSkinManager;

enum TQuorBmpStatus { fbsEmpty, fbsGetting, fbsValid };

// One skin image: a strip of StateCount frames (ImgCount images side by side),
// from a stored bitmap or from SVG text, with its design size, nine-slice
// split, shadow margins and alpha. MultiDPI strips hold one block per scale
// of the manager's DPISet, ascending.
//
// Pixel sizes follow one rule everywhere: a frame is Round(DefWidth x s)
// wide, an image StateCount frames, a block (one scale) ImgCount images.
class TQuorSkinItem {
 public:
  explicit TQuorSkinItem(TQuorSkinItems* ACollection = nullptr);
  ~TQuorSkinItem();
  TQuorSkinItem(const TQuorSkinItem&) = delete;
  TQuorSkinItem& operator=(const TQuorSkinItem&) = delete;

  TQuorSkinItems* Collection() const { return FCollection; }
  // The manager the item belongs to, or nullptr.
  TQuorSkinManager* Manager() const;
  int Index() const;

  std::string Name;
  std::string Comment;
  uint8_t StateCount = 1;
  uint8_t ImgCount = 1;
  TQuorUIRect Split;
  TQuorUIRect Shadow;
  uint32_t DefWidth = 0;
  uint32_t DefHeight = 0;
  bool MultiDPI = false;
  TSkinSvgData SvgData;
  TSkinBmpData BmpData;
  // A one-shot source rectangle: the next GetDPIRect or GetCountDPIRect returns and empties it.
  TRect DrawRect;

  bool HasSplit() const { return Split.Left < Split.Right || Split.Top < Split.Bottom; }
  uint8_t Alpha() const { return FAlpha; }
  // The manager's OnSkinAllowChangeAlpha may refuse the change.
  void SetAlpha(uint8_t Value);
  TQuorBmpStatus BmpStatus() const { return FBmpStatus; }
  bool IsSvg() const { return SvgData.SvgCount() > 0; }
  std::string SvgSource() const { return SvgData.Text(); }

  // The picture, decoded or rendered on first use and again for an SVG item
  // whose pixel size changed with the factor. Never throws: a stored bitmap
  // that cannot be decoded gives an empty picture (and is not tried again).
  TBitmap32* GetBmp();
  // Stores a copy of the picture as the item's bitmap source.
  void SetBmp(const TBitmap32& Value);
  // The item's own bitmap as it is, without decoding.
  const TBitmap32& RawBmp() const { return FBmp; }

  int DPIWidth() const;
  int DPIHeight() const;
  TQuorUIRect DPISplit() const;
  TQuorUIRect DPIShadow() const;
  TRect GetDPIRect();
  TRect GetCountDPIRect(int Cindex);

  // Adds an SVG document to the item and draws it into the bitmap (a
  // MultiDPI item with several scales gets a strip of one block per scale).
  void LoadSvgTxt(const std::string& SvgTxt);
  // Copies the settings and sources; the source's picture is decoded for it.
  void Assign(TQuorSkinItem& Source);

  // How often the stored bitmap was decoded and the SVG rendered.
  int DecodeCount() const { return FDecodeCount; }
  int RenderCount() const { return FRenderCount; }

 private:
  void StoreBmpStream();
  void TakePicture(const TBitmap32& Picture);
  void RenderSvgIfNeeded(TQuorSkinManager* mgr);
  // The design size of one frame: DefWidth x DefHeight, or for an SVG item
  // without them the share of its first document's own size.
  void FrameSize(double& Width, double& Height);
  int States() const { return StateCount ? StateCount : 1; }
  int Images() const { return ImgCount ? ImgCount : 1; }
  // A block at scale s: Round(frame width x s) x StateCount x ImgCount.
  int BlockWidth(double FrameWidth, double Scale) const;
  double UseScale() const;
  int BlockOffset() const;

  TQuorSkinItems* FCollection;
  uint8_t FAlpha = 255;
  TQuorBmpStatus FBmpStatus = fbsEmpty;
  TBitmap32 FBmp;
  bool FDecodeFailed = false;
  // The size and source last rendered (or tried), so a render that gives
  // nothing is not repeated on every paint.
  int FTriedWidth = -1, FTriedHeight = -1;
  uint64_t FTriedVersion = UINT64_MAX;
  double FIntrinsicWidth = 0, FIntrinsicHeight = 0;
  uint64_t FIntrinsicVersion = UINT64_MAX;
  int FDecodeCount = 0;
  int FRenderCount = 0;
};
