/*
 * Shows either a skin item or the control's own picture, a strip of equally wide frames. Each file
 * format is first built into a local bitmap and then handed to SetPicture, which resets the frame
 * state, so a failed load leaves the old picture in place. Reading and animation wait until the
 * control has loaded; after that a timer advances the frame index and asks for a repaint. Painting
 * turns that index into a cell of the strip, and a usable skin item takes precedence over the
 * picture.
 */
#include "quorui/controls/QuorImage.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/base/Rounding.h"
#include "platform/gfx/ImageFiles.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorSVG.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/images/QuorUIGifDecoder.h"
#include "quorui/motion/QuorTimer.h"

namespace {

// The frame time used when a picture has no delays of its own and AniDelay is not usable.
constexpr int kDefaultFrameMs = 100;

std::string LowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

void TQuorImageSkinSet::SetGraph(TQuorSkinOrder Value) {
  SetSkinEntry(*FOwner, FGraph, Value);
}

TQuorImage::TQuorImage(TComponent* AOwner) : TQuorUIGraphicControl(AOwner) {
  SetBounds(Left(), Top(), 100, 100);
  SetMouseMoveChange(false);
  FPicture.DrawMode = dmBlend;
  FPicture.CombineMode = cmMerge;
}

// Defined here and not in the header, because destroying the unique_ptr needs the complete
// TQuorTimer type, which the header only declares.
TQuorImage::~TQuorImage() = default;

// The repaint comes last, so whatever an OnChange handler alters on the control is already in it.
void TQuorImage::PictureChanged() {
  if (OnChange) OnChange(this);
  NotifyChanged(*this);
  UpdateControlCanvas();
}

void TQuorImage::FitToFrame() {
  if (FPicture.Empty()) return;
  // A strip is as wide as all its frames together, so the control takes the width of one: a 400
  // pixel strip of 4 frames gives 100.
  const int w = FFrameCount >= 2 ? FPicture.Width() / FFrameCount : FPicture.Width();
  FitControl(*this, w, FPicture.Height());
}

void TQuorImage::SetPicture(const TBitmap32& Value) {
  // Handing the control its own Picture() changes nothing: the frame index and delays stay and
  // OnChange does not fire.
  if (&Value == &FPicture) return;
  FPicture = Value;
  // Set again after the assignment, so that painting does not depend on the modes of the source
  // bitmap.
  FPicture.DrawMode = dmBlend;
  FPicture.CombineMode = cmMerge;
  FFrameCount = std::max(1, Value.FrameCount);
  // The delays belong to the picture just replaced. LoadGif therefore stores its own only after
  // calling SetPicture.
  FDelays.clear();
  FFrameIndex = 0;
  if (AutoFit()) FitToFrame();
  PictureChanged();
}

void TQuorImage::SetFrameCount(int Value) {
  // The count is kept at 1 or more, because frame widths are found by dividing by it.
  Value = std::max(1, Value);
  if (Value == FFrameCount) return;
  FFrameCount = Value;
  FPicture.FrameCount = Value;
  FFrameIndex = 0;
  UpdateControlCanvas();
}

void TQuorImage::SetAutoFit(bool Value) {
  TQuorUIGraphicControl::SetAutoFit(Value);
  // While designed, the control shows the whole picture.
  if (Value && (ComponentState() & csDesigning) && !FPicture.Empty())
    FitControl(*this, FPicture.Width(), FPicture.Height());
}

void TQuorImage::SetCenter(bool Value) {
  StoreAndRepaint(FCenter, Value);
}

void TQuorImage::SetStretch(bool Value) {
  StoreAndRepaint(FStretch, Value);
}

// Before loading only the name is kept, and Loaded reads the file. Setting the same name again
// returns early, so it does not reread a file that changed on disk.
void TQuorImage::SetGraphicFile(const std::string& Value) {
  if (Value == FGraphicFile) return;
  FGraphicFile = Value;
  if (HaveLoaded()) {
    LoadFile();
    UpdateControlCanvas();
  }
}

void TQuorImage::SetGifAnimated(bool Value) {
  if (Value == FGifAnimated) return;
  FGifAnimated = Value;
  UpdateAnimation();
}

void TQuorImage::Loaded() {
  TQuorUIGraphicControl::Loaded();
  LoadFile();
  // Called whether or not a file was read, so that a strip assigned as a picture can start moving
  // too.
  if (FGifAnimated) UpdateAnimation();
}

// Chooses the reader by the extension, in any letter case. An empty name, a missing file or
// another extension leaves the picture as it was.
void TQuorImage::LoadFile() {
  if (FGraphicFile.empty()) return;
  std::error_code ec;
  // The overload with an error code returns false on a file system error instead of throwing.
  if (!std::filesystem::is_regular_file(FGraphicFile, ec)) return;
  FLoadError.clear();
  const std::string ext = LowerExtension(FGraphicFile);
  if (ext == ".png") {
    TBitmap32 png;
    try {
      LoadImageFromFile(png, FGraphicFile);
    } catch (const std::exception& e) {
      // A damaged file leaves the picture as it was.
      FLoadError = FGraphicFile + ": " + e.what();
      return;
    }
    png.FrameCount = 1;
    SetPicture(png);
    if (AutoFit()) FitControl(*this, FPicture.Width(), FPicture.Height());
  } else if (ext == ".gif") {
    if (!LoadGif(FGraphicFile)) {
      FLoadError = FGraphicFile + ": not a readable GIF picture";
      return;
    }
    if (AutoFit()) FitToFrame();
    // SetPicture resets the frame index but does not touch the timer, so the timer is given the
    // new first frame's delay here.
    UpdateAnimation();
  } else if (ext == ".svg") {
    TQuorSVG svg;
    svg.SetDFactor(GetDfactor());
    svg.LoadFromFile(FGraphicFile);
    if (!svg.IsValid()) {
      FLoadError = FGraphicFile + ": not a valid SVG picture";
      return;
    }
    TBitmap32 pic(svg.SvgBmp());
    // The source goes along with the pixels, so that stretched painting can render the drawing at
    // the exact size instead of enlarging the bitmap.
    pic.SvgSource = svg.SourceXml();
    pic.FrameCount = 1;
    SetPicture(pic);
    if (AutoFit()) FitControl(*this, FPicture.Width(), FPicture.Height());
  }
}

// Lays the frames side by side in one strip: 3 frames of 40 by 30 become 120 by 30, with frame 2
// at x = 40. The control's members change only once the whole strip is drawn, so each false return
// leaves them alone.
bool TQuorImage::LoadGif(const std::string& Path) {
  std::unique_ptr<TQuorUIGifDecoder> gif = LoadGifDecoderFromFile(Path);
  if (!gif) return false;
  const int n = gif->NumFrames(), w = gif->Width(), h = gif->Height();
  if (n < 1 || w < 1 || h < 1) return false;
  TBitmap32 strip;
  if (!strip.SetSize(w * n, h)) return false;
  // Pixels that a frame leaves transparent must find an empty strip beneath them.
  strip.Clear(0);
  std::vector<int> delays(size_t(n), 0);
  // Cell k holds frame k + 1 (the decoder counts from 1), with the frame's
  // own transparency: black stays black.
  for (int k = 0; k < n; ++k) {
    gif->SetCurrentFrame(k + 1);
    delays[size_t(k)] = gif->GetDelay(k + 1);
    gif->Draw(strip, k * w, 0, w, h);
  }
  strip.FrameCount = n;
  SetPicture(strip);
  // Must follow SetPicture, which clears FDelays.
  FDelays = std::move(delays);
  return true;
}

// A frame's own delay goes before AniDelay, even when it is 0: delays of 0 and 80 give 100 and 80
// ms, while a picture without delays gets AniDelay.
uint32_t TQuorImage::FrameInterval() const {
  int ms = FAniDelay;
  if (!FDelays.empty() && FFrameIndex < int(FDelays.size())) ms = FDelays[size_t(FFrameIndex)];
  return uint32_t(ms > 0 ? ms : kDefaultFrameMs);
}

void TQuorImage::UpdateAnimation() {
  if (!HaveLoaded()) return;
  if (!FGifAnimated) {
    // The timer is kept for the next start. While it is disabled, painting shows cell 0 whatever
    // the frame index is.
    if (FTimer) FTimer->SetEnabled(false);
  } else if (FFrameCount > 1) {
    if (!FTimer) {
      FTimer = std::make_unique<TQuorTimer>();
      FTimer->SetOnTimer([this](TQuorTimer*) { AnimationTick(); });
    }
    // The index is reset before the interval is read, so the first frame gets its own delay.
    FFrameIndex = 0;
    FTimer->SetInterval(FrameInterval());
    FTimer->SetEnabled(true);
  }
  UpdateControlCanvas();
}

void TQuorImage::AnimationTick() {
  if (!FTimer) return;
  // Wraps after the last frame: with 3 frames the index runs 0, 1, 2, 0.
  FFrameIndex = FFrameIndex + 1 >= FFrameCount ? 0 : FFrameIndex + 1;
  // The frame now shown stays for its own delay.
  FTimer->SetInterval(FrameInterval());
  UpdateControlCanvas();
}

// Narrows the bitmap's clip to the part being painted, and paints nothing if that part is empty.
// The caller's clip is put back on the exception path as well, since the drawing handlers run in
// between and may throw.
void TQuorImage::DrawDirectControl(TBitmap32& DstBmp, const TRect& Arect, const TRect& cliprect) {
  if (DstBmp.Empty()) return;
  const TRect saved = DstBmp.ClipRect();
  TRect clip;
  if (!IntersectRect(clip, saved, cliprect)) return;
  FCurClip = clip;
  DstBmp.SetClipRect(clip);
  const uint8_t a = GetCurAlpha();
  try {
    // The background is filled only where the picture may leave some of it bare; a stretched or
    // fitted picture covers the whole rectangle.
    if (!FStretch && !AutoFit() && !Transparent() && Color() != clNone)
      DrawRect32(DstBmp, Arect, Color(), true, a);
    if (OnBeforeDraw) OnBeforeDraw(this, &DstBmp, Arect);
    DrawControlRect(DstBmp, Arect, a);
    if (OnAfterDraw) OnAfterDraw(this, &DstBmp, Arect);
  } catch (...) {
    DstBmp.SetClipRect(saved);
    throw;
  }
  DstBmp.SetClipRect(saved);
}

void TQuorImage::DrawControlRect(TBitmap32& Dst, const TRect& R, uint8_t A) {
  const double f = GetDfactor();
  // Sizes only grow with the factor: 100 becomes 150 at 1.5 but stays 100 at 0.75.
  auto scaled = [f](int v) { return f > 1 ? int(Round(v * f)) : v; };
  if (TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Graph())) {
    item->SetAlpha(A);
    const int w = scaled(int(item->DefWidth)), h = scaled(int(item->DefHeight));
    TRect dst;
    if (FStretch || AutoFit())
      dst = R;
    else if (FCenter) {
      // The offset turns negative for an item larger than the control, which then overhangs on
      // both sides: 140 in a width of 100 starts at -20, and the clip cuts the rest.
      const int l = R.Left + (Width() - w) / 2, t = R.Top + (Height() - h) / 2;
      dst = {l, t, l + w, t + h};
    } else {
      dst = {R.Left, R.Top, R.Left + std::min(R.Width(), w), R.Top + std::min(R.Height(), h)};
    }
    const TBitmap32& bmp = *item->GetBmp();
    // Alpha and modes are set on a copy, so the skin's own bitmap keeps its settings for its other
    // users.
    TBitmap32 copy(bmp);
    copy.DrawMode = dmBlend;
    copy.CombineMode = cmMerge;
    copy.MasterAlpha = A;
    Dst.Draw(dst, item->GetDPIRect(), copy);
    return;
  }
  if (FPicture.Empty()) return;
  const int fw = FFrameCount > 1 ? FPicture.Width() / FFrameCount : FPicture.Width();
  const int fh = FPicture.Height();
  const bool animating = FTimer && FTimer->Enabled();
  // The clamp keeps the source rectangle inside the strip. With frames 40 wide, index 2 reads
  // columns 80 to 120.
  const int cell = animating ? std::min(FFrameIndex, FFrameCount - 1) : 0;
  const TRect src{cell * fw, 0, cell * fw + fw, fh};
  TBitmap32 pic(FPicture);
  pic.DrawMode = dmBlend;
  pic.CombineMode = cmMerge;
  pic.MasterAlpha = A;
  if (FStretch || AutoFit()) {
    if (FPicture.IsSvgDrawn()) {
      // Rendered again only when the size or the picture changed.
      if (FSvgRendered.Width() != R.Width() || FSvgRendered.Height() != R.Height() ||
          FSvgRenderedSource != FPicture.SvgSource) {
        TQuorSVG svg;
        FSvgRendered.SetSize(R.Width(), R.Height());
        FSvgRendered.Clear(0);
        if (svg.LoadDocument(FPicture.SvgSource)) svg.DrawTo(FSvgRendered, 0, 0, R.Width(), R.Height());
        // Recorded even if the document did not load, so a bad source leaves a transparent picture
        // and is not parsed again at every repaint.
        FSvgRenderedSource = FPicture.SvgSource;
        ++FSvgRenders;
      }
      // The kept rendering holds no alpha of the control; that goes on the copy, so a fade does
      // not cause a new rendering.
      TBitmap32 out(FSvgRendered);
      out.DrawMode = dmBlend;
      out.CombineMode = cmMerge;
      out.MasterAlpha = A;
      Dst.Draw(R.Left, R.Top, out);
    } else {
      pic.SetResampler(ResamplerKind::Draft);
      Dst.Draw(R, src, pic);
    }
    return;
  }
  const int w = scaled(fw), h = scaled(fh);
  if (FCenter) {
    const int l = R.Left + (Width() - w) / 2, t = R.Top + (Height() - h) / 2;
    Dst.Draw(TRect{l, t, l + w, t + h}, src, pic);
    return;
  }
  // Top-left; where the control is smaller the picture is cut, not squeezed.
  TRect s = src;
  int dw = w, dh = h;
  if (R.Width() < w) {
    s.Right = s.Left + R.Width();
    dw = R.Width();
  }
  if (R.Height() < h) {
    s.Bottom = s.Top + R.Height();
    dh = R.Height();
  }
  Dst.Draw(TRect{R.Left, R.Top, R.Left + dw, R.Top + dh}, s, pic);
}
