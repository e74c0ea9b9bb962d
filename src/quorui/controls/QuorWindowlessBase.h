#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/gfx/Bitmap32.h"
#include "platform/ui/GraphicControl.h"
#include "quorui/core/QuorUITypes.h"

class TQuorSkinManager;
class TQuorSkinItem;
class TQuorColorManager;

using TQuorDrawEvent = std::function<void(TObject* Sender, TBitmap32& DstBmp, const TRect& R)>;
using TQuorAutoFitEvent = std::function<void(TObject* Sender, int& W, int& H)>;
using TQuorFontEvent = std::function<void(TObject* Sender, TFont& Font)>;
using TQuorColorEvent = std::function<void(TObject* Sender, TColor& Color)>;

// What the skinned windowless controls share: alpha, DPI factor, hover and
// press state, the managers they draw with, the two ways of painting (into a
// buffer of their own, or straight into a layered form's bitmap) and the
// repaint request. A small stand-in that keeps the controls' contract while
// the framework's full windowless base is being built; the controls only use
// what that base offers.
class QuorWindowlessBase : public TGraphicControl {
 public:
  explicit QuorWindowlessBase(TComponent* AOwner);
  ~QuorWindowlessBase() override;

  uint8_t Alpha() const { return FAlpha; }
  void SetAlpha(uint8_t Value);
  bool AutoFit() const { return FAutoFit; }
  virtual void SetAutoFit(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  int RoundValue() const { return FRoundValue; }
  void SetRoundValue(int Value);
  double DFactor() const { return FDFactor; }
  void SetDFactor(double Value);
  // Value times the DPI factor, rounded, when the factor is above 1.
  int GetValueByDPI(int Value) const;

  bool IsMouseOver() const { return FMouseOver; }
  virtual void SetIsMouseOver(bool Value);
  bool IsMouseDown() const { return FMouseDown; }
  void SetIsMouseDown(bool Value);
  bool MouseMoveChange() const { return FMouseMoveChange; }
  void SetMouseMoveChange(bool Value) { FMouseMoveChange = Value; }

  // The managers to draw with; nullptr draws with plain colours.
  TQuorSkinManager* GetSkinManager() const { return FSkinManager; }
  void SetSkinManager(TQuorSkinManager* Value);
  TQuorColorManager* GetColorManager() const { return FColorManager; }
  void SetColorManager(TQuorColorManager* Value);
  bool UseSvgRes() const { return FUseSvgRes; }
  void SetUseSvgRes(bool Value) { FUseSvgRes = Value; }
  // The skin item Index of the skin manager when it has a picture, else nullptr.
  TQuorSkinItem* UsableSkinItem(int Index) const;

  // Direct drawing: the control is painted by its layered form straight into
  // the form's bitmap (DrawDirectControl) and never paints itself.
  bool IsDirectDraw() const { return FDirectDraw; }
  void SetDirectDraw(bool Value) { FDirectDraw = Value; }

  // Loading (streaming in a form) holds back size fitting until Loaded.
  bool HaveLoaded() const { return FLoaded; }
  virtual void Loaded();
  bool Locked() const { return FLockCount > 0; }
  void BeginUpdate() { ++FLockCount; }
  virtual void EndUpdate();

  // Asks for a repaint: OnNeedPaint when assigned (the layered form redraws
  // the control's rectangle), else Invalidate. Nothing while locked or hidden.
  void UpdateControlCanvas();
  int RepaintRequests() const { return FRepaintRequests; }

  // Alpha after OnGetAlpha.
  uint8_t GetAlpha() const;
  uint8_t GetCurAlpha() const { return GetAlpha(); }
  // Draws into DstBmp at Arect, only inside cliprect (DstBmp coordinates).
  virtual void DrawDirectControl(TBitmap32& DstBmp, const TRect& Arect, const TRect& cliprect);
  // Every control draws its content here.
  virtual void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue);
  // True while DrawControlRect draws for DrawDirectControl.
  bool DrawingDirect() const { return FDrawingDirect; }

  TNotifyEvent OnNeedPaint;
  TNotifyEvent OnMouseHover;
  std::function<void(TObject* Sender, uint8_t& Alpha)> OnGetAlpha;
  TQuorDrawEvent OnBeforeDraw;
  TQuorDrawEvent OnAfterDraw;

  void WndProc(TMessage& m) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The pointer came over the control.
  virtual void MouseEntered() { SetIsMouseOver(true); }
  // Text, font and enabled changes (after the control's own handling).
  virtual void TextChanged() { UpdateControlCanvas(); }
  virtual void FontChanged() { UpdateControlCanvas(); }
  // Keeps the position and takes the size W x H when both are above 0.
  void FitTo(int W, int H);

  TBitmap32 Buffer;

 private:
  uint8_t FAlpha = 255;
  bool FAutoFit = false;
  bool FTransparent = false;
  int FRoundValue = 0;
  double FDFactor = 1.0;
  bool FMouseOver = false;
  bool FMouseDown = false;
  bool FMouseMoveChange = true;
  bool FUseSvgRes = true;
  bool FDirectDraw = false;
  bool FDrawingDirect = false;
  bool FLoaded = false;
  int FLockCount = 0;
  int FRepaintRequests = 0;
  TQuorSkinManager* FSkinManager = nullptr;
  TQuorColorManager* FColorManager = nullptr;
};

// Remembers the hint a control had before its cut caption took its place, so
// that it can be put back when the caption fits again. An empty designer hint
// is remembered as empty, which is different from nothing remembered.
class SavedHint {
 public:
  // Cut: save Hint and ShowHint, show the caption as the hint. Not cut: put
  // the saved ones back.
  void Update(TControl& Control, bool Cut);
  // Puts a saved hint back (auto hint turned off).
  void Restore(TControl& Control);
  bool Saved() const { return FHint.has_value(); }

 private:
  std::optional<std::string> FHint;
  bool FShowHint = false;
};
