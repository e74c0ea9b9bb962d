#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/text/Font.h"
#include "quorui/core/QuorComponents.h"
#include "quorui/dialogs/QuorMsgButtons.h"
#include "quorui/dialogs/QuorMsgSetting.h"

class TQuorColorManager;

// Where everything of one message box lies, in bitmap coordinates; computed
// once per call, before any painting, from the texts, the buttons and the
// settings at the box's DPI factor.
struct TMsgLayout {
  TRect Shadow;  // band widths on each side
  int Width = 0, Height = 0;
  TRect CaptionRect;
  TRect CloseRect;
  TRect IconRect;                     // empty without an icon
  TRect TextRect;                     // where the message is drawn
  TRect CheckMark, CheckHot;          // empty without a check line
  int TextWidth = 0, TextHeight = 0;  // the measured message
};

// The skinned message box: the texts, buttons and check line of one question,
// measured into a layout and painted into one 32-bit bitmap with per-pixel
// alpha (a soft shadow around an opaque body).
class TQuorMsgBox : public TQuorNonVisComponent {
 public:
  using TColorEvent = std::function<void(TColor&)>;
  using TFontEvent = std::function<void(TFont&)>;
  using TBtnColorEvent = std::function<void(TObject*, const TBtnInfo&, TColor&)>;
  using TBtnFontEvent = std::function<void(TObject*, const TBtnInfo&, TFont&)>;
  using TBoardEvent = std::function<void(TObject*, TBitmap32&, const TRect&)>;
  using TCheckEvent = std::function<void(TObject*, bool&)>;
  using TNotifyEvent = std::function<void(TObject*)>;
  using TDrawBackEvent = std::function<void(TObject*, TBitmap32&, const TRect&)>;
  using TInfoDrawEvent = std::function<void(TObject*, TBitmap32&, const std::string&, const TRect&, bool&)>;
  using TBtnDrawEvent = std::function<void(TObject*, TBitmap32&, const TRect&, const TBtnInfo&)>;

  explicit TQuorMsgBox(TComponent* AOwner);
  ~TQuorMsgBox() override;

  // Builds the box for one question (the buttons, the check line, the layout)
  // and paints it; the window and its modal loop come on top of this.
  void Prepare(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType,
               const TMsgDlgButtons& Buttons, int DefBtnIndex, const std::string& CheckInfo);
  // Repaints FormBmp from the current layout and states.
  void Paint();

  uint8_t Alpha = 255;
  std::string Caption;  // the title when a call gives none
  TQuorMsgSkinSet& SkinSet() { return FSkinSet; }
  TQuorMsgSetting& MsgSetting() { return FSetting; }
  int MinWidth() const { return Scaled(FMinWidth); }
  int MinHeight() const { return Scaled(FMinHeight); }
  void SetMinWidth(int v) { FMinWidth = v; }
  void SetMinHeight(int v) { FMinHeight = v; }
  TQuorBtnCaptionSet* BtnCaptionSet = nullptr;

  bool Checked() const { return FChecked; }
  const TBitmap32& FormBmp() const { return FFormBmp; }
  const TMsgLayout& Layout() const { return FLayout; }
  TRect CaptionRect() const { return FLayout.CaptionRect; }
  const std::vector<TBtnInfo>& Buttons() const { return FButtons; }
  TMsgDlgType DlgType() const { return FDlgType; }

  // The factor used when the box is bound to no form component (the primary
  // monitor's pixels per inch over 96).
  void SetDfactor(double Value) { FDfactor = Value; }
  double GetDFactor() const override;
  TQuorColorManager* ColorManager() const;
  // Both fonts follow a move to a monitor of another DPI.
  void DoDPIChange(double olddpi, double newdpi) override;
  TQuorBtnCaptionSet* GetBtnCaptionSet() const;

  TCheckEvent OnInitCheckInfo;
  TNotifyEvent OnInitMsgForm;
  TDrawBackEvent OnDrawBack;
  TInfoDrawEvent OnMsgInfoOwnerDraw;
  TBtnDrawEvent OnBtnOwnerDraw;
  TColorEvent OnFormColorSelect, OnCaptionColorSelect;
  TBoardEvent OnBtnBoardDraw;
  TFontEvent OnFontSelect;
  TBtnColorEvent OnBtnColorSelect, OnBtnBorderSelect;
  TBtnFontEvent OnBtnFontSelect;

 private:
  int Scaled(int v) const;
  void Measure();
  void PaintBackground();
  void PaintCaption();
  void PaintIconAndText();
  void PaintButtons();
  void PaintCheck();

  TQuorMsgSkinSet FSkinSet;
  TQuorMsgSetting FSetting;
  int FMinWidth = 360, FMinHeight = 200;
  double FDfactor = 1.0;

  std::string FTitle, FMsg, FCheckText;
  bool FChecked = false;
  bool FCheckOver = false, FCheckDown = false, FCloseOver = false, FCloseDown = false;
  TMsgDlgType FDlgType = mtInformation;
  std::vector<TBtnInfo> FButtons;
  TMsgLayout FLayout;
  TBitmap32 FFormBmp, FShadowBmp;
};
