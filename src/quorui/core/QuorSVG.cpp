/*
 * Turns SVG text, a file, stored lines or a skin item into the bitmap FSvgBmp. Text goes through
 * Parse, which keeps the source and the document, and then through SelectAndRender, which picks a
 * size and draws. Skin items take their own route from ApplyGraph into LoadFromSkinItem, which can
 * join several images into one strip. Both routes draw into a temporary bitmap and replace the old
 * picture only on success. Changed settings run the kept source again through Reload.
 */
#include "quorui/core/QuorSVG.h"

#include "platform/base/FileIO.h"
#include "platform/base/Rounding.h"
#include "platform/svg/SvgDocument.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

void TQuorSvgSkinSet::SetGraph(TQuorSkinOrder Value) {
  if (Value == FGraph) return;
  FGraph = Value;
  // The index must be stored first, because ApplyGraph reads it back from this set.
  FOwner->ApplyGraph();
}

TQuorSVG::TQuorSVG(TComponent* AOwner) : TQuorNonVisComponent(AOwner) {}
TQuorSVG::~TQuorSVG() = default;

TQuorSkinManager* TQuorSVG::GetSkinManager() const {
  return ResolveSkinManager(this, DDForm());
}

double TQuorSVG::GetDFactor() const {
  // The factor of a bound form component wins; FDFactor counts only while there is none.
  return DDForm() ? DDForm()->Dfactor : FDFactor;
}

int TQuorSVG::Scaled(int Value) const {
  const double factor = GetDFactor();
  return factor > 1 ? RoundScaled(Value, factor) : Value;
}

void TQuorSVG::SetGroupID(const std::string& Value) {
  if (Value == FGroupID) return;
  FGroupID = Value;
  Reload();
}

void TQuorSVG::SetAutoViewBox(bool Value) {
  if (Value == FAutoViewBox) return;
  FAutoViewBox = Value;
  Reload();
}

void TQuorSVG::SetAspectRatio(TSVGAspectRatioAlign Value) {
  if (Value == FAspectRatio) return;
  FAspectRatio = Value;
  Reload();
}

void TQuorSVG::Reload() {
  // With no source kept there is nothing to draw again, so the new setting just waits for the next
  // load and OnChange is not raised.
  if (FSourceXml.empty()) return;
  LoadFromXml(FSourceXml, true);
  if (OnChange) OnChange(this);
}

void TQuorSVG::SetSvg(const TStringLines& Value) {
  if (&Value == &FSvg) return;
  FSvg = Value;
  if (!FSvg.empty()) LoadFromXml(JoinLines(FSvg), true);
  if (OnChange) OnChange(this);
}

std::vector<uint8_t> TQuorSVG::SaveSvgContent() const {
  return FSvg.empty() ? std::vector<uint8_t>() : SaveStringsZip(FSvg);
}

void TQuorSVG::LoadSvgContent(const uint8_t* Data, size_t Size) {
  // Only fills the lines. Drawing waits for Loaded, when the other stored settings have been read
  // as well.
  LoadStringsZip(Data, Size, FSvg);
}

void TQuorSVG::Loaded() {
  TQuorNonVisComponent::Loaded();
  if (!FSvg.empty()) LoadFromXml(JoinLines(FSvg), true);
}

void TQuorSVG::Clear() {
  // Leaves FSvgBmp alone; a caller that wants the picture gone too deletes it separately, as
  // ApplyGraph does.
  FDoc.reset();
  FSourceXml.clear();
}

bool TQuorSVG::Parse(const std::string& Text, bool BuiltIn) {
  // The source is kept even when it does not parse, so a later change of a
  // setting tries it again.
  FDoc.reset();
  // Reload passes FSourceXml itself, so this can be a self-assignment, which changes nothing.
  // Clearing FSourceXml beforehand would empty Text too.
  FSourceXml = Text;
  FLastError.clear();
  FDoc = SvgDocument::Parse(Text, &FLastError,
                            BuiltIn ? SvgDocument::Origin::Own : SvgDocument::Origin::Outside);
  return FDoc != nullptr;
}

bool TQuorSVG::RenderInto(TBitmap32& Bmp, int Width, int Height) {
  ++FRenderCount;
  // Needs a parsed document, so callers check FDoc first. The cast relies on both alignment enums
  // using the same numeric values.
  const bool ok =
      FDoc->Render(Bmp, Width, Height, static_cast<SvgAlignment>(FAspectRatio), FAutoViewBox, FGroupID);
  FLastError = FDoc->LastError();
  return ok;
}

void TQuorSVG::SelectAndRender() {
  const SvgSize size = FDoc->IntrinsicSize();
  FSrcWidth = size.Width;
  FSrcHeight = size.Height;
  // The picture size: the DPI-scaled Width and Height when set, else the
  // document's own size, else the fallback size.
  int width = GetWidth(), height = GetHeight();
  // The document's own size is used only when neither side is set. A width of 100 with a height of
  // 0 fails this test and meets the next one, which replaces both with the fallback size.
  if (width <= 0 && height <= 0) {
    // Saturated because the document states its own size, which may be larger than an int can
    // hold.
    width = SaturatedInt(Round(FSrcWidth));
    height = SaturatedInt(Round(FSrcHeight));
  }
  if (width <= 0 || height <= 0) {
    width = FDefWidth;
    height = FDefHeight;
  }
  TBitmap32 picture;
  // The modes are carried over because the move below replaces the whole bitmap, settings
  // included.
  picture.DrawMode = FSvgBmp.DrawMode;
  picture.CombineMode = FSvgBmp.CombineMode;
  if (!RenderInto(picture, width, height)) return;
  FSvgBmp = std::move(picture);
  FID = GetSvgId(FSourceXml);
}

void TQuorSVG::LoadFromXml(const std::string& AXml, bool Parse) {
  try {
    // The parameter hides the method of the same name, hence this->. With Parse false, AXml is
    // ignored and the document already held is drawn again.
    if (Parse && !this->Parse(AXml)) return;
    if (FDoc) SelectAndRender();
  } catch (const std::exception&) {
    // Bad documents end the load quietly; IsValid tells the caller.
  }
}

void TQuorSVG::LoadFromFile(const std::string& AFileName) {
  std::string text;
  // A failed read only sets the error text; the earlier document and picture stay.
  if (!ReadWholeFile(AFileName, text, kMaxSvgBytes)) {
    FLastError = "SVG: " + AFileName + " is missing, unreadable or above the limit of " +
                 std::to_string(kMaxSvgBytes) + " bytes";
    return;
  }
  LoadFromXml(text, true);
}

void TQuorSVG::LoadFromSkinItem(const TQuorSkinItem& SkinItem) {
  try {
    // A count of 0 is taken as 1, as it would otherwise make the whole width 0.
    const int states = SkinItem.StateCount ? SkinItem.StateCount : 1;
    const int images = SkinItem.ImgCount ? SkinItem.ImgCount : 1;
    int width, height;
    if (FWidth <= 0 && FHeight <= 0) {
      // One rounding rule with the skin item: each frame rounded, then counted.
      const double factor = GetDFactor() > 1 ? GetDFactor() : 1.0;
      FWidth = SaturatedInt(int64_t(SkinItem.DefWidth) * states * images);
      FHeight = SaturatedInt(SkinItem.DefHeight);
      // A frame 16 wide with 3 states at 1.1 gives 18 * 3 = 54, where scaling the total of 48
      // would give 53 and cut the frames unevenly. The product is formed in 64 bits and then
      // saturated.
      width = SaturatedInt(int64_t(RoundScaled(SaturatedInt(SkinItem.DefWidth), factor)) * states * images);
      height = RoundScaled(FHeight, factor);
    } else {
      width = GetWidth();
      height = GetHeight();
    }
    const int n = SkinItem.SvgData.SvgCount();
    if (n == 0 || width < 1 || height < 1) return;
    // The division drops the remainder: 100 pixels for 3 images gives parts of 33, and the last
    // column stays as Clear left it.
    const int part = width / n;
    TBitmap32 picture;
    picture.DrawMode = FSvgBmp.DrawMode;
    picture.CombineMode = FSvgBmp.CombineMode;
    if (n == 1) {
      if (!Parse(SkinItem.SvgData.GetSvgs(0))) return;
      FSrcWidth = FDoc->IntrinsicSize().Width;
      FSrcHeight = FDoc->IntrinsicSize().Height;
      if (!RenderInto(picture, width, height)) return;
    } else {
      // The strip's size comes from the skin: checked before it is made.
      if (part < 1 || !SvgCost().AllowsPicture(width, height, &FLastError) || !picture.SetSize(width, height))
        return;
      picture.Clear(0);
      TBitmap32 one;
      for (int i = 0; i < n; ++i) {
        // One image that fails to parse or draw abandons the whole strip, and the previous picture
        // stays. Each pass replaces FDoc, so the last image's document is the one held afterwards.
        if (!Parse(SkinItem.SvgData.GetSvgs(i))) return;
        FSrcWidth = FDoc->IntrinsicSize().Width;
        FSrcHeight = FDoc->IntrinsicSize().Height;
        if (!RenderInto(one, part, height)) return;
        picture.CopyRect(part * i, 0, one, one.BoundsRect());
      }
    }
    FSvgBmp = std::move(picture);
    FID = SkinItem.SvgData.ID;
  } catch (const std::exception&) {
  }
}

bool TQuorSVG::RenderAt(int Awidth, int Aheight) {
  // The checks come first because RenderInto uses FDoc untested. This draws straight into FSvgBmp,
  // so the kept picture takes on the requested size.
  return FDoc && Awidth >= 1 && Aheight >= 1 && RenderInto(FSvgBmp, Awidth, Aheight);
}

void TQuorSVG::DrawTo(TBitmap32& Dstbmp, int ALeft, int ATop, int Awidth, int Aheight) {
  // Draws by way of FSvgBmp, so the kept picture is replaced by one of this size; nothing is
  // painted when rendering fails.
  if (RenderAt(Awidth, Aheight)) Dstbmp.Draw(ALeft, ATop, FSvgBmp);
}

void TQuorSVG::ApplyGraph() {
  const TQuorSkinOrder graph = FSkinSet.GetGraph();
  // -1 means no picture: source, document and bitmap are all dropped, and listeners are told.
  if (graph == -1) {
    Clear();
    FSvgBmp.Delete();
    if (OnChange) OnChange(this);
    return;
  }
  TQuorSkinManager* mgr = GetSkinManager();
  if (!mgr) {
    if (OnChange) OnChange(this);
    return;
  }
  // An index the manager does not hold names no picture: nothing changes.
  if (!mgr->ValidSkinIndex(graph)) return;
  // The index was checked just above, so the item is used without a null test.
  TQuorSkinItem* item = mgr->Skins()->GetItem(graph);
  if (!item->IsSvg()) return;
  LoadFromSkinItem(*item);
  if (OnChange) OnChange(this);
}
