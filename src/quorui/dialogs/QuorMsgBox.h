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
#include "quorui/dialogs/QuorMsgCall.h"
#include "quorui/dialogs/QuorMsgSetting.h"

class TQuorColorManager;
class TQuorSkinItem;
class TQuorSkinManager;
class TQuorMsgForm;
class TQuorMsgEdit;

// How a hint slides in and out (offered to OnAutoShowHintStyle).
enum TQuorHintShowStyle {
  FhsNone,
  FhsSliderTopFade,
  FhsSliderBottomFade,
  FhsSliderTopBottom,
  FhsSliderBottomTop
};

// The skinned message box: the texts, buttons and check line of one question,
// measured into a layout and painted into one 32-bit bitmap with per-pixel
// alpha (a soft shadow around an opaque body), shown modally in a window of
// its own until a button, the close box or a close request answers it.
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
  using TAutoHintShowStyleEvent = std::function<void(TObject*, TQuorHintShowStyle&)>;

  explicit TQuorMsgBox(TComponent* AOwner);
  ~TQuorMsgBox() override;

  // Shows the question modally and returns the result of what answered it:
  // a button's (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No,
  // 12 All, 13 No to All, 14 Yes to All) or 8 for the close box, Escape,
  // Alt+F4 and the window manager's close. Timers, animations and calls
  // posted from workers keep running meanwhile, and may ask again: each call
  // has its own window and state. Aleft, ATop: the screen place, -1 to centre.
  int MsgDlg(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType,
             const TMsgDlgButtons& Buttons, int DefBtnIndex = 0, const std::string& CheckInfo = "",
             int Aleft = -1, int ATop = -1);

  // MsgDlg with an input line holding Text, which takes the typed text when
  // the answer is OK or Yes (else it is left as it was). The line has the
  // focus: typing edits it, Return presses the focused button (by default OK).
  int InputDlg(const std::string& Title, const std::string& Msg, std::string& Text,
               TMsgDlgType DlgType = mtInformation, const TMsgDlgButtons& Buttons = {mbOK, mbCancel},
               int DefBtnIndex = 1, int Aleft = -1, int ATop = -1);
  // The input line of the open call (else of the last one), or nullptr.
  TQuorMsgEdit* InputEdit() const { return View().Edit; }
  // What the input line held when the last call with one ended.
  const std::string& InputText() const { return FInputText; }
  // False: the input line sits right of the message, the message centred on
  // it; True: it has a row of its own under the message, from its left.
  bool InputEditLeft = false;

  // Builds the box for one question (the buttons, the check line, the layout)
  // and paints it, without a window: what MsgDlg shows.
  void Prepare(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType,
               const TMsgDlgButtons& Buttons, int DefBtnIndex, const std::string& CheckInfo);
  // Repaints FormBmp from the current layout and states.
  void Paint();

  // At run time: fonts stored for a higher DPI grow with it; the glyph cache takes the factor.
  void Loaded();
  uint8_t Alpha() const { return FAlpha; }
  // Repaints an open box.
  void SetAlpha(uint8_t Value);
  std::string Caption;  // the title when a call gives none
  TQuorMsgSkinSet& SkinSet() { return FSkinSet; }
  TQuorMsgSetting& MsgSetting() { return FSetting; }
  int MinWidth() const { return Scaled(FMinWidth); }
  int MinHeight() const { return Scaled(FMinHeight); }
  void SetMinWidth(int v) { FMinWidth = v; }
  void SetMinHeight(int v) { FMinHeight = v; }
  TQuorBtnCaptionSet* BtnCaptionSet = nullptr;

  // The check line's state when the last call ended (also one asked from
  // inside another's loop); CheckLineTicked: the open call's tick now.
  bool Checked() const { return FLastChecked; }
  bool CheckLineTicked() const { return View().Checked; }
  // The open call's (else the last call's) picture, layout and buttons.
  const TBitmap32& FormBmp() const { return View().FormBmp; }
  const TMsgLayout& Layout() const { return View().Layout; }
  TRect CaptionRect() const { return View().Layout.CaptionRect; }
  const std::vector<TBtnInfo>& Buttons() const { return View().Buttons; }
  TMsgDlgType DlgType() const { return View().DlgType; }
  // The shadow band widths: the Form skin's or ShadowWidth; none where alpha cannot show.
  TRect FormShadow() const;
  // The window of the open call (else of the last one), or nullptr.
  TQuorMsgForm* Host() const { return View().Host.get(); }
  // How many calls are open, the innermost last.
  int OpenCalls() const { return int(FOpen.size()); }

  // The factor used when the box is bound to no form component; without one
  // set, the screen's pixels per inch over 96.
  void SetDfactor(double Value) { FDfactor = Value; }
  double GetDFactor() const override;
  TQuorSkinManager* GetSkinManager() const override;
  TQuorColorManager* ColorManager() const;
  // Both fonts follow a move to a monitor of another DPI.
  void DoDPIChange(double olddpi, double newdpi) override;
  TQuorBtnCaptionSet* GetBtnCaptionSet() const;

  // --- The open box's input (from its window; coordinates are the bitmap's) ---
  void FormMouseMove(TMsgCall& C, int X, int Y, bool LeftDown);
  void FormMouseLeave(TMsgCall& C);
  void FormMouseDown(TMsgCall& C, int X, int Y);
  void FormMouseUp(TMsgCall& C, int X, int Y);
  void FormKeyDown(TMsgCall& C, uint16_t Key);
  // The window was asked to close (window manager, Alt+F4): answered as by the close box.
  void FormCloseRequest(TMsgCall& C);
  // The window's activation changed while it is modal: a click elsewhere in
  // the program shakes it.
  void FormNcActivate(TMsgCall& C, bool Active);
  // Paints the call and puts it on its window, unless a style owns the window.
  void UpdateWindow(TMsgCall& C);
  // The window moves 2 pixels left and back; nothing while a style or shake runs.
  void Shake(TMsgCall& C);
  // The show or hide style of the call; the tick renders a frame.
  TQuorUIIntegerAnimation* StyleAnimation() const { return View().Main.get(); }
  TQuorUIIntegerAnimation* StyleAlphaAnimation() const { return View().AlphaAnim.get(); }
  TQuorUIIntegerAnimation* ShakeAnimation() const { return View().Flash.get(); }
  bool Closing() const { return View().Closing; }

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
  TAutoHintShowStyleEvent OnAutoShowHintStyle;  // kept for the hint styles; the box shows none

 private:
  TMsgCall& Call();  // the open call, else the last one (made on first use)
  const TMsgCall& View() const;
  int Scaled(int v) const;
  // The settings' fonts, given at 96 DPI like the other metrics, at the box's factor.
  TFont ScaledFont(const TFont& Font) const;
  TQuorSkinItem* Skin(int Index) const;
  bool AlphaShows() const;
  void Measure(TMsgCall& C);
  void PaintCall(TMsgCall& C);
  void PaintBackground(TMsgCall& C);
  void PaintFormSkin(TMsgCall& C, TQuorSkinItem* Item);
  void PaintBackSkin(TMsgCall& C, TQuorSkinItem* Item);
  void PaintCaption(TMsgCall& C);
  void PaintIconAndText(TMsgCall& C);
  void PaintButtons(TMsgCall& C);
  void PaintCheck(TMsgCall& C);
  // The input line over the picture, where the layout puts it.
  void PaintInputEdit(TMsgCall& C);
  void MakeInputEdit(TMsgCall& C);
  void PlaceHost(TMsgCall& C, int Aleft, int ATop);
  void Present(TMsgCall& C);
  // The answer: stored, then the hide style or the window's close.
  void Answer(TMsgCall& C, int Result);
  void StartStyle(TMsgCall& C, bool Show);
  void StyleTick(TMsgCall& C);
  void StyleEnded(TMsgCall& C);

  TQuorMsgSkinSet FSkinSet;
  TQuorMsgSetting FSetting;
  uint8_t FAlpha = 255;
  int FMinWidth = 360, FMinHeight = 200;
  double FDfactor = 0;  // 0: the screen's

  std::unique_ptr<TMsgCall> FLast;  // the last finished call, its window hidden
  std::vector<TMsgCall*> FOpen;     // the open calls, the innermost last
  bool FLastChecked = false;
  bool FNextInput = false;  // the next MsgDlg is an InputDlg
  std::string FInputText;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  TBitmap32 FShadowBmp;
};
