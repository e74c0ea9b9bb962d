#pragma once

#include <functional>
#include <memory>

#include "platform/runtime/Timer.h"
#include "quorui/controls/QuorSavedHint.h"
#include "quorui/core/QuorFormSettings.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/draw/QuorUITypes.h"

class TQuorPanel;
class TQuorTransferEffect;

enum class TQuorUIBorder { FbLeft, FbTop, FbRight, FbBottom };
using TQuorUIBorders = TQuorEnumSet<TQuorUIBorder>;

// The panel's skin: the picture (or strip) of its body.
class TQuorPanelSkinSet : public TQuorBaseSkinSet {
 public:
  // The owner must be a panel.
  explicit TQuorPanelSkinSet(TControl* AOwner);
  TQuorSkinOrder Back() const { return FBack; }
  void SetBack(TQuorSkinOrder Value);

 private:
  TQuorSkinOrder FBack = -1;
};

// The framework's container: a skin picture, or a fill with chosen border
// sides or rounded corners, and a centred caption. It can play a transition
// once when shown, and be the dock site of a native-frame form, framed by a
// running red rectangle while a form is dragged over it.
class TQuorPanel : public TQuorUIParentControl {
 public:
  using TQuorEffectEvent = std::function<void(TObject* Sender, TQuorTransferEffect*& AEffecter)>;

  explicit TQuorPanel(TComponent* AOwner);
  ~TQuorPanel() override;

  int BackIndex() const { return FBackIndex; }
  void SetBackIndex(int Value);
  TQuorUIBorders Borders() const { return FBorders; }
  void SetBorders(TQuorUIBorders Value);
  TQuorPanelSkinSet& SkinSet() { return *FSkinSet; }

  TQuorColorEvent OnColorSelect;
  TQuorFontEvent OnFontSelect;
  TQuorDrawEvent OnDockEffectDraw;
  TQuorEffectEvent OnInitShowEffect;

  // --- Operations of the base ---
  void SetDockState(TQuorUIDockState Value) override;
  bool DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) override;
  TColor GetBorderColor() override;
  void DoFocusChanged() override {}
  void ShowEffect() override;
  void StopEffect() override;
  void DrawDirectControl(TBitmap32& DstBmp, const TRect& Arect, const TRect& cliprect) override;
  void DrawEffectDirectControl(TBitmap32& DstBmp, const TRect& Arect, const TRect& cliprect,
                               uint8_t AlphaValue) override;
  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) override;
  void DrawBody() override;
  void WndProc(TMessage& Message) override;

  // The docking frame's inset now and its step a tick.
  int DockInset() const { return FDockInset; }
  int DockStep() const { return FDockStep; }
  bool DockTimerRunning() const { return FDockTimer && FDockTimer->Enabled(); }
  TQuorTransferEffect* Effecter() const { return FEffecter.get(); }

 protected:
  void Paint() override;

 private:
  // Skin, or fill and border: the same look whatever draws the panel.
  void PaintBody(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha);
  void DockTick();
  // Every control inside the panel stops asking the form to repaint it (the
  // form hooks them again when it next paints them).
  static void DisconnectRepaints(TWinControl* Parent);
  void EffectEnded();

  std::unique_ptr<TQuorPanelSkinSet> FSkinSet;
  int FBackIndex = -1;
  TQuorUIBorders FBorders{TQuorUIBorder::FbLeft, TQuorUIBorder::FbTop, TQuorUIBorder::FbRight,
                          TQuorUIBorder::FbBottom};
  std::unique_ptr<TQuorTransferEffect> FEffecter;
  std::unique_ptr<TBitmap32> FEffectBack;
  std::unique_ptr<TTimer> FDockTimer;
  int FDockStep = 10;
  int FDockInset = 0;
  bool FHidingForEffect = false;  // the panel hides itself while its transition plays
};
