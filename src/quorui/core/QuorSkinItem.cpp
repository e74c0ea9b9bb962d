/*
 * Turns a skin item's stored bitmap or SVG text into one picture strip and works out which part of
 * it to draw. GetBmp is the way in: it decodes BmpData, renders SVG text when the strip's size
 * does not fit the manager's scales, then lets the manager's handler substitute another picture.
 * The rectangle methods repeat the rounding and block order of the renderer, so a change to one
 * side must be made to the other. SetBmp and Assign also refresh the stored stream, while pictures
 * rendered from SVG are not stored.
 */
#include "quorui/core/QuorSkinItem.h"

#include <algorithm>
#include <utility>

#include "platform/base/Rounding.h"
#include "platform/gfx/ImageFiles.h"
#include "platform/svg/SvgDocument.h"
#include "quorui/core/QuorSVG.h"
#include "quorui/core/QuorSkinManager.h"

namespace {

int RoundTimes(double value, double scale) {
  return SaturatedInt(Round(value * scale));
}

// Puts the status back when an event handler throws out of GetBmp, so the
// item never stays "getting".
class StatusGuard {
 public:
  StatusGuard(TQuorBmpStatus& status) : status_(status), saved_(status) {}
  ~StatusGuard() {
    if (armed_) status_ = saved_ == fbsGetting ? fbsEmpty : saved_;
  }
  void Done() { armed_ = false; }

 private:
  TQuorBmpStatus& status_;
  TQuorBmpStatus saved_;
  bool armed_ = true;
};

}  // namespace

TQuorSkinItem::TQuorSkinItem(TQuorSkinItems* ACollection) : FCollection(ACollection) {
  FBmp.CombineMode = cmMerge;
  FBmp.DrawMode = dmBlend;
}

TQuorSkinItem::~TQuorSkinItem() = default;

TQuorSkinManager* TQuorSkinItem::Manager() const {
  return FCollection ? FCollection->Owner() : nullptr;
}

int TQuorSkinItem::Index() const {
  return FCollection ? FCollection->IndexOf(this) : -1;
}

void TQuorSkinItem::SetAlpha(uint8_t Value) {
  if (Value == FAlpha) return;
  if (TQuorSkinManager* mgr = Manager()) {
    bool allow = true;
    if (mgr->OnSkinAllowChangeAlpha) mgr->OnSkinAllowChangeAlpha(mgr, this, allow);
    if (!allow) return;
  }
  FAlpha = Value;
}

TBitmap32* TQuorSkinItem::GetBmp() {
  // A nested call during the first fetch, say from a handler, gets the bitmap as it stands instead
  // of starting over.
  if (FBmpStatus == fbsGetting) return &FBmp;
  // Made before the status changes, so that a throw on the first fetch goes back to fbsEmpty.
  StatusGuard guard(FBmpStatus);
  if (FBmpStatus == fbsEmpty) FBmpStatus = fbsGetting;

  // Decoded for SVG items too: a stored strip of the right size spares the render below.
  if (FBmp.Empty() && !BmpData.Empty() && !FDecodeFailed) {
    ++FDecodeCount;
    try {
      DecompressToBitmap(BmpData.DataStream, FBmp);
    } catch (const std::exception&) {
      // A bad stored bitmap gives an empty picture; it is not tried again.
      FBmp.Delete();
      FDecodeFailed = true;
    }
  }
  TQuorSkinManager* mgr = Manager();
  if (IsSvg() && mgr) RenderSvgIfNeeded(mgr);

  TBitmap32* result = &FBmp;
  if (mgr) {
    if (mgr->OnGetSkinBmp) mgr->OnGetSkinBmp(mgr, this, result);
    if (!result) result = &FBmp;
    // Pictures already made for their scale are drawn with the nearest pixel; a plain bitmap at
    // another factor has to be stretched.
    const bool exact = IsSvg() || MultiDPI || mgr->GetDfactor() == 1.0;
    result->SetResamplerClassName(exact ? kNearestResamplerName : kDraftResamplerName);
  }
  result->MasterAlpha = FAlpha;
  FBmpStatus = fbsValid;
  guard.Done();
  return result;
}

void TQuorSkinItem::FrameSize(double& Width, double& Height) {
  Width = DefWidth;
  Height = DefHeight;
  if ((DefWidth && DefHeight) || !IsSvg()) return;
  // Parsed once per text version, and a failed parse is remembered as size 0. One document 96 wide
  // with 3 states and 1 image gives frames 32 wide.
  if (FIntrinsicVersion != SvgData.Version()) {
    FIntrinsicVersion = SvgData.Version();
    FIntrinsicWidth = FIntrinsicHeight = 0;
    if (auto doc = SvgDocument::Parse(SvgData.GetSvgs(0))) {
      // The documents lie side by side and share the strip's frames.
      FIntrinsicWidth = doc->IntrinsicSize().Width * SvgData.SvgCount() / (States() * Images());
      FIntrinsicHeight = doc->IntrinsicSize().Height;
    }
  }
  if (!DefWidth) Width = FIntrinsicWidth;
  if (!DefHeight) Height = FIntrinsicHeight;
}

// Rounds the frame before multiplying, so all frames are equally wide: 33 at scale 1.25 with 3
// states and 1 image is 41 x 3 = 123, where rounding the total would give 124.
int TQuorSkinItem::BlockWidth(double FrameWidth, double Scale) const {
  return SaturatedInt(int64_t(RoundTimes(FrameWidth, Scale)) * States() * Images());
}

void TQuorSkinItem::RenderSvgIfNeeded(TQuorSkinManager* mgr) {
  double fw, fh;
  FrameSize(fw, fh);
  // A MultiDPI strip holds one block per scale of the manager's set,
  // ascending and top-aligned, however its SVG text arrived (LoadSvgTxt, a
  // stream, or set as data); any other item one block at the manager's factor.
  const std::vector<double> scales = MultiDPI ? mgr->MemberScales() : std::vector<double>{mgr->GetDfactor()};
  if (scales.empty()) return;
  int64_t total = 0;
  for (double s : scales) total += BlockWidth(fw, s);
  const int width = SaturatedInt(total);
  const int height = RoundTimes(fh, scales.back());
  if (width == FBmp.Width() && height == FBmp.Height()) return;
  // A size and source already tried (and that gave nothing) are not tried on every paint.
  if (width == FTriedWidth && height == FTriedHeight && FTriedVersion == SvgData.Version()) return;
  // Noted before the attempt, so a failed render counts as tried until the size or text changes.
  FTriedWidth = width;
  FTriedHeight = height;
  FTriedVersion = SvgData.Version();
  if (width < 1 || height < 1) return;
  ++FRenderCount;
  if (scales.size() == 1) {
    // A component not bound to a form works at factor 1, so these pixel sizes are not scaled a
    // second time.
    TQuorSVG svg;
    svg.SetWidth(width);
    svg.SetHeight(height);
    svg.LoadFromSkinItem(*this);
    if (svg.IsValid()) TakePicture(svg.SvgBmp());
    return;
  }
  TBitmap32 strip;
  if (!strip.SetSize(width, height)) return;
  strip.Clear(0);
  int left = 0;
  bool drawn = false;
  // Frames 16 wide with 3 states and 1 image at scales 1, 1.5 and 2 give blocks of 48, 72 and 96
  // at 0, 48 and 120. A block that fails stays transparent but keeps its place, because
  // BlockOffset counts its width.
  for (double s : scales) {
    const int bw = BlockWidth(fw, s);
    const int bh = RoundTimes(fh, s);
    if (bw >= 1 && bh >= 1) {
      TQuorSVG svg;
      svg.SetWidth(bw);
      svg.SetHeight(bh);
      svg.LoadFromSkinItem(*this);
      if (svg.IsValid()) {
        strip.CopyRect(left, 0, svg.SvgBmp(), svg.SvgBmp().BoundsRect());
        drawn = true;
      }
    }
    left += bw;
  }
  if (drawn) TakePicture(strip);
}

// The modes and alpha are set anew whatever the given picture had; GetBmp applies FAlpha later, to
// the picture it returns.
void TQuorSkinItem::TakePicture(const TBitmap32& Picture) {
  FBmp = Picture;
  FBmp.CombineMode = cmMerge;
  FBmp.DrawMode = dmBlend;
  FBmp.MasterAlpha = 255;
  FBmp.SvgSource = SvgSource();
}

void TQuorSkinItem::StoreBmpStream() {
  BmpData.Clear();
  FDecodeFailed = false;
  if (FBmp.Empty()) return;
  BmpData.DataStream = SaveBmpToMemory(FBmp);
  CompressMemStream(BmpData.DataStream);
}

// SvgData stays, so GetBmp may still render over this picture when its size does not fit.
void TQuorSkinItem::SetBmp(const TBitmap32& Value) {
  if (&Value == &FBmp) return;
  TakePicture(Value);
  StoreBmpStream();
  FBmpStatus = fbsValid;
}

double TQuorSkinItem::UseScale() const {
  const TQuorSkinManager* mgr = Manager();
  return mgr ? ScaleOfDPI(mgr->GetUseDPI()) : 1.0;
}

// Left edge of the block in use: the widths of the smaller scales' blocks added up.
int TQuorSkinItem::BlockOffset() const {
  const TQuorSkinManager* mgr = Manager();
  if (!mgr) return 0;
  int64_t left = 0;
  for (double s : mgr->GetArrDPI(mgr->GetUseDPI())) left += BlockWidth(DefWidth, s);
  return SaturatedInt(left);
}

// Width of one frame as drawn; a plain bitmap keeps its design size at every factor.
int TQuorSkinItem::DPIWidth() const {
  if (MultiDPI) return RoundTimes(DefWidth, UseScale());
  if (IsSvg() && Manager()) return RoundTimes(DefWidth, Manager()->GetDfactor());
  return SaturatedInt(DefWidth);
}

int TQuorSkinItem::DPIHeight() const {
  if (MultiDPI) return RoundTimes(DefHeight, UseScale());
  if (IsSvg() && Manager()) return RoundTimes(DefHeight, Manager()->GetDfactor());
  return SaturatedInt(DefHeight);
}

namespace {
TQuorUIRect ScaledSides(const TQuorUIRect& r, double s) {
  return {RoundTimes(r.Left, s), RoundTimes(r.Top, s), RoundTimes(r.Right, s), RoundTimes(r.Bottom, s)};
}
}  // namespace

TQuorUIRect TQuorSkinItem::DPISplit() const {
  return MultiDPI ? ScaledSides(Split, UseScale()) : Split;
}

TQuorUIRect TQuorSkinItem::DPIShadow() const {
  return MultiDPI ? ScaledSides(Shadow, UseScale()) : Shadow;
}

TRect TQuorSkinItem::GetDPIRect() {
  if (!DrawRect.IsEmpty()) return std::exchange(DrawRect, TRect{});
  if (MultiDPI) {
    const double s = UseScale();
    const int left = BlockOffset();
    return {left, 0, SaturatedInt(int64_t(left) + BlockWidth(DefWidth, s)), RoundTimes(DefHeight, s)};
  }
  return GetBmp()->BoundsRect();
}

// Picks image Cindex within the block in use. With DefWidth 16, 3 states, 2 images and scales 1
// and 1.5, the second block starts at 96 and its image 1 spans 168 to 240. Cindex must lie in 0 ..
// ImgCount - 1 to stay inside the block.
TRect TQuorSkinItem::GetCountDPIRect(int Cindex) {
  if (!DrawRect.IsEmpty()) return std::exchange(DrawRect, TRect{});
  if (MultiDPI) {
    const double s = UseScale();
    const int64_t image = int64_t(RoundTimes(DefWidth, s)) * States();
    const int64_t left = BlockOffset() + Cindex * image;
    return {SaturatedInt(left), 0, SaturatedInt(left + image), RoundTimes(DefHeight, s)};
  }
  const TBitmap32* bmp = GetBmp();
  const int image = bmp->Width() / Images();
  const int64_t left = int64_t(Cindex) * image;
  return {SaturatedInt(left), 0, SaturatedInt(left + image), bmp->Height()};
}

// Draws only the new text, then appends it; text that gives no picture is kept as well and leaves
// the old picture.
void TQuorSkinItem::LoadSvgTxt(const std::string& SvgTxt) {
  if (SvgTxt.empty()) return;
  TQuorSVG svg;
  svg.LoadFromXml(SvgTxt, true);
  if (svg.IsValid()) {
    TQuorSkinManager* mgr = Manager();
    if (MultiDPI && mgr && mgr->DPICount() > 1) {
      const double fw = DefWidth ? double(DefWidth) : svg.SrcWidth() / (States() * Images());
      const double fh = DefHeight ? double(DefHeight) : svg.SrcHeight();
      const std::vector<double> scales = mgr->MemberScales();
      int64_t total = 0;
      for (double s : scales) total += BlockWidth(fw, s);
      TBitmap32 strip;
      if (!scales.empty() && strip.SetSize(SaturatedInt(total), RoundTimes(fh, scales.back()))) {
        strip.Clear(0);
        int left = 0;
        for (double s : scales) {
          const int bw = BlockWidth(fw, s);
          svg.DrawTo(strip, left, 0, bw, RoundTimes(fh, s));
          left += bw;
        }
        TakePicture(strip);
      }
    } else {
      TakePicture(svg.SvgBmp());
    }
  }
  SvgData.AddSvg(SvgTxt);
  // TakePicture ran before the text was added, so the source is set again.
  FBmp.SvgSource = SvgSource();
}

void TQuorSkinItem::Assign(TQuorSkinItem& Source) {
  if (&Source == this) return;
  Split = Source.Split;
  Shadow = Source.Shadow;
  Name = Source.Name;
  Comment = Source.Comment;
  StateCount = Source.StateCount;
  MultiDPI = Source.MultiDPI;
  DefWidth = Source.DefWidth;
  DefHeight = Source.DefHeight;
  ImgCount = Source.ImgCount;
  SetAlpha(Source.Alpha());
  SvgData.Assign(Source.SvgData);
  // SvgData is copied before this because TakePicture reads it. Asking the source may decode,
  // render or raise its manager's event, so Source cannot be const.
  const TBitmap32* picture = Source.GetBmp();
  if (picture->Empty()) {
    // Nothing decoded: take the source's stored stream and decode it when asked
    // (never keep this item's old picture).
    BmpData.DataStream = Source.BmpData.DataStream;
    FBmp.Delete();
    FDecodeFailed = false;
    FTriedWidth = FTriedHeight = -1;
    FBmpStatus = fbsEmpty;
  } else {
    TakePicture(*picture);
    StoreBmpStream();
    FBmpStatus = fbsValid;
  }
}
