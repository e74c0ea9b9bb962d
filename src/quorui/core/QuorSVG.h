#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Bitmap32.h"
#include "quorui/core/QuorComponents.h"
#include "quorui/core/QuorSkinData.h"
#include "quorui/draw/QuorUITypes.h"

class SvgDocument;
class TQuorSkinItem;
class TQuorSkinManager;
class TQuorSVG;

// How a document's box is placed into the picture (arNone stretches it).
enum TSVGAspectRatioAlign {
  arNone,
  arXMinYMin,
  arXMidYMin,
  arXMaxYMin,
  arXMinYMid,
  arXMidYMid,
  arXMaxYMid,
  arXMinYMax,
  arXMidYMax,
  arXMaxYMax
};

// The skin item a TQuorSVG shows; changing Graph applies it to the component.
class TQuorSvgSkinSet {
 public:
  explicit TQuorSvgSkinSet(TQuorSVG* AOwner) : FOwner(AOwner) {}
  TQuorSkinOrder GetGraph() const { return FGraph; }
  void SetGraph(TQuorSkinOrder Value);

 private:
  TQuorSVG* FOwner;
  TQuorSkinOrder FGraph = -1;
};

// Renders an SVG document (literal text, a file or a skin item) into its own
// bitmap at a requested size. Parse and render errors never reach the caller:
// the picture is then what the failed step left, IsValid tells whether there
// is one and LastError why the last load or render failed. Documents past the
// SVG layer's cost limits (size, entities, text, filters, pixels, render
// time) are refused that way: they draw nothing.
//
// Animations: the renderer draws the still document and plays no SMIL or CSS
// animation, so HasAnimations is false, no sampling timer is made and
// OnAniPaint and OnSample are never raised.
//
// The skin manager and DPI factor come from GetSkinManager and GetDFactor;
// while the component is bound to a form component (DDForm) they are that
// window's; until then the process-wide default manager and the factor set
// with SetDFactor (1 at creation).
class TQuorSVG : public TQuorNonVisComponent {
 public:
  using TNotifyEvent = std::function<void(TQuorSVG* Sender)>;

  explicit TQuorSVG(TComponent* AOwner = nullptr);
  ~TQuorSVG() override;
  TQuorSVG(const TQuorSVG&) = delete;
  TQuorSVG& operator=(const TQuorSVG&) = delete;

  // --- Settings -------------------------------------------------------------
  const std::string& GetGroupID() const { return FGroupID; }
  void SetGroupID(const std::string& Value);
  bool GetAutoViewBox() const { return FAutoViewBox; }
  void SetAutoViewBox(bool Value);
  TSVGAspectRatioAlign GetAspectRatio() const { return FAspectRatio; }
  void SetAspectRatio(TSVGAspectRatioAlign Value);
  // The getters scale by the DPI factor when it is above 1; setters store as given.
  int GetWidth() const { return Scaled(FWidth); }
  int GetHeight() const { return Scaled(FHeight); }
  int GetDefWidth() const { return Scaled(FDefWidth); }
  int GetDefHeight() const { return Scaled(FDefHeight); }
  void SetWidth(int Value) { FWidth = Value; }
  void SetHeight(int Value) { FHeight = Value; }
  void SetDefWidth(int Value) { FDefWidth = Value; }
  void SetDefHeight(int Value) { FDefHeight = Value; }

  const TStringLines& GetSvg() const { return FSvg; }
  // Copies the text, loads it when not empty, raises OnChange.
  void SetSvg(const TStringLines& Value);
  void SetSvgText(const std::string& Text) { SetSvg(SplitLines(Text)); }
  // The stored form of the text (a zlib stream), and reading it back (the
  // text is then loaded by Loaded). Corrupt data throws EGraphicError.
  std::vector<uint8_t> SaveSvgContent() const;
  void LoadSvgContent(const uint8_t* Data, size_t Size);

  TQuorSvgSkinSet* SkinSet() { return &FSkinSet; }

  TNotifyEvent OnAniPaint;
  TNotifyEvent OnSample;
  TNotifyEvent OnChange;

  // --- State ----------------------------------------------------------------
  double SrcWidth() const { return FSrcWidth; }
  double SrcHeight() const { return FSrcHeight; }
  const std::string& SourceXml() const { return FSourceXml; }
  TBitmap32& SvgBmp() { return FSvgBmp; }
  const TBitmap32& SvgBmp() const { return FSvgBmp; }
  bool IsValid() const { return !FSvgBmp.Empty(); }
  bool HasAnimations() const { return false; }
  double AnimationTime() const { return 0; }
  void SetAnimationTime(double) {}
  bool IsAnimate() const { return false; }
  int FPS() const { return 0; }
  const std::string& ID() const { return FID; }
  bool HasDocument() const { return FDoc != nullptr; }
  // Why the last parse or render failed (naming the limit a refused document
  // passed); empty after a success.
  const std::string& LastError() const { return FLastError; }

  TQuorSkinManager* GetSkinManager() const override;
  double GetDFactor() const override;
  void SetDFactor(double Value) { FDFactor = Value; }

  // After the stored properties were read: a non-empty text is loaded.
  void Loaded() override;

  // --- Loading and drawing --------------------------------------------------
  void LoadFromXml(const std::string& AXml, bool Parse = true);
  void LoadFromFile(const std::string& AFileName);
  // Parses the text without rendering it (for a caller that draws with
  // DrawTo at once); false when it does not parse.
  bool LoadDocument(const std::string& AXml) { return Parse(AXml); }
  // The same for one of the program's own texts, drawn on the calling thread
  // without the limits outside documents get.
  bool LoadBuiltInDocument(const std::string& AXml) { return Parse(AXml, true); }
  // The skin item's documents side by side.
  void LoadFromSkinItem(const TQuorSkinItem& SkinItem);
  // Renders at exactly the given size into SvgBmp and draws that at
  // (ALeft, ATop) with SvgBmp's draw mode; nothing without a document or for
  // a size below 1.
  void DrawTo(TBitmap32& Dstbmp, int ALeft, int ATop, int Awidth, int Aheight);
  // Only the first half of DrawTo: renders into SvgBmp at exactly that size.
  bool RenderAt(int Awidth, int Aheight);
  void DrawTo(TBitmap32& Dstbmp, const TRect& dstRect) {
    DrawTo(Dstbmp, dstRect.Left, dstRect.Top, dstRect.Width(), dstRect.Height());
  }
  void Clear();

  // How often a document was rendered.
  int RenderCount() const { return FRenderCount; }

 private:
  friend class TQuorSvgSkinSet;
  void ApplyGraph();
  bool Parse(const std::string& Text, bool BuiltIn = false);
  void SelectAndRender();
  bool RenderInto(TBitmap32& Bmp, int Width, int Height);
  void Reload();
  int Scaled(int Value) const;

  std::string FGroupID;
  bool FAutoViewBox = true;
  TSVGAspectRatioAlign FAspectRatio = arXMidYMid;
  int FWidth = 0, FHeight = 0, FDefWidth = 128, FDefHeight = 128;
  TStringLines FSvg;
  TQuorSvgSkinSet FSkinSet{this};
  double FSrcWidth = 0, FSrcHeight = 0;
  std::string FSourceXml;
  TBitmap32 FSvgBmp;
  std::string FID;
  std::unique_ptr<SvgDocument> FDoc;
  double FDFactor = 1.0;
  int FRenderCount = 0;
  std::string FLastError;
};
