#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/Timer.h"
#include "quorui/controls/QuorSavedHint.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/edits/QuorEditText.h"
#include "quorui/menus/QuorPopupMenu.h"
#include "quorui/motion/QuorAutoRepeat.h"

class TQuorSkinItem;

using TQuorUIMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y, bool& Cancel)>;
using TQuorUIMouseMoveEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int X, int Y, bool& Cancel)>;
using TQuorOwnerMenuEvent = std::function<void(TObject* Sender, TQuorPopupMenu*& AMenu)>;
using TQuorEditTxtHintEvent = std::function<void(TObject* Sender, bool& ShowTxtHint)>;

// The owner-drawn single-line text box the edit, the up-down and the combo
// box build on. The text model (QuorEditText) keeps caret, selection, undo
// and view; this class feeds it keys, characters, the mouse and the
// clipboard, draws it, blinks the caret and offers the edit menu.
class TQuorCustomEdit : public TQuorUIParentControl {
 public:
  explicit TQuorCustomEdit(TComponent* AOwner);
  ~TQuorCustomEdit() override;

  // --- Text model ---------------------------------------------------------------
  QuorEditText& Model() { return FModel; }
  const QuorEditText& Model() const { return FModel; }
  int SelStart() const { return FModel.SelStart(); }
  void SetSelStart(int Value) { FModel.SetSelStart(Value); }
  int SelEnd() const { return FModel.SelEnd(); }
  // A new moving end also drops the auto-complete tail.
  void SetSelEnd(int Value);
  int SelLength() const { return FModel.SelLength(); }
  // The selected text; a masked edit answers asterisks, never its text.
  std::string SelText() const;
  int LeftOffset() const { return FModel.LeftOffset(); }
  int MaxLen() const { return FModel.MaxLen(); }
  int MaxOffSet() const { return FModel.MaxOffSet(); }
  bool CanUndo() const { return FModel.CanUndo(); }

  // --- Settings -------------------------------------------------------------------
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AcceptColorManager() const { return FAcceptColorManager; }
  void SetAcceptColorManager(bool Value);
  bool InputHorz() const { return FInputHorz; }
  void SetInputHorz(bool Value);
  int MaxLength() const { return FModel.MaxLength; }
  void SetMaxLength(int Value) { FModel.MaxLength = std::max(0, Value); }
  bool OnlyRead() const { return FModel.OnlyRead; }
  void SetOnlyRead(bool Value) { FModel.OnlyRead = Value; }
  bool OnlyNumber() const { return FModel.OnlyNumber; }
  void SetOnlyNumber(bool Value) { FModel.OnlyNumber = Value; }
  bool ShowInput() const { return FShowInput; }
  void SetShowInput(bool Value);
  char16_t PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char16_t Value);
  bool ShowEditMenu = false;
  int Margin() const;
  void SetMargin(int Value);
  const std::string& TxtHint() const { return FTxtHint; }
  void SetTxtHint(const std::string& Value);
  const std::string& FitContent() const { return FFitContent; }
  void SetFitContent(const std::string& Value);
  bool IsMenuShow() const { return FIsMenuShow; }

  // --- What the last drawing left (hit tests and the caret read it) ---------------
  TRect ContentRect() const { return FContentRect; }
  TPoint Caret() const { return FCaret; }
  int StartX() const { return FStartX; }
  int EndX() const { return FEndX; }
  TSize TxtTs() const { return FTxtTs; }
  std::string DisStr() const;
  // -1 caret just placed (shown), 0 shown, 1 hidden.
  int BlinkState() const { return FBlink; }
  bool Blinking() const { return FDrawTimer.Enabled(); }
  TTimer& DrawTimer() { return FDrawTimer; }
  TQuorPopupMenu* EditMenu() const { return FEditMenu; }
  // Repeats the drag step while the held pointer stays beside the text area.
  QuorAutoRepeat& DragRepeat() { return FDragRepeat; }

  // --- Editing operations (the edit menu calls the first six) -----------------------
  void Copy();
  void Cut();
  void Paste();
  void Delete();
  void UnDo();
  virtual void SelectAll();
  virtual void Clear();
  // Opens the edit menu at a screen point.
  void PopupEditMenu(int X, int Y);
  // Builds the edit menu and sets its items' captions and enabling as opening it would.
  void PrepareEditMenu();

  // --- Events ------------------------------------------------------------------------
  TQuorFontEvent OnFontSelect;
  TNotifyEvent OnGetFocus;
  TNotifyEvent OnLostFocus;
  TQuorUIMouseEvent OnEditMouseDown;
  TQuorUIMouseMoveEvent OnEditMouseMove;
  TQuorUIMouseEvent OnEditMouseUp;
  TNotifyEvent OnChange;
  TQuorMenuItemFontEvent OnOwnerMenuItemFontSelect;
  TQuorOwnerMenuEvent OnOwnerMenuPopup;
  TQuorOwnerMenuEvent OnOwnerMenuInit;
  TQuorEditTxtHintEvent OnShowFocusTxtHint;

  // --- Virtual operations ------------------------------------------------------------
  virtual void MeasurePassChar(TSize& Size);
  virtual TColor GetTxtHintColor() { return clGrayText; }
  virtual void DrawPassText(TBitmap32& Bmp, const TRect& R, TRect& TextRect, uint8_t Alpha);
  virtual void DrawContent(TBitmap32& Bmp, const TRect& R, uint8_t Alpha);
  virtual void DblClickSelect(int X, int Y);
  virtual bool DrawCharHook(TBitmap32& Bmp, const TRect& CellRect, uint8_t Alpha, bool Selected);
  virtual bool DrawCaretHook(TBitmap32& Bmp, int X, const TRect& R, uint8_t Alpha);
  virtual int GetTopInset() { return 0; }
  virtual int GetBottomInset() { return 0; }
  virtual int GetLeftInset();
  virtual int GetRightInset();
  virtual TQuorMenuSkinSet* GetMenuSkinSet() { return nullptr; }
  virtual void DoTextChanged() {}

  TColor GetBorderColor() override;
  void DrawControlRect(TBitmap32& DstBmp, const TRect& Arect, uint8_t AlphaValue) override;
  void WndProc(TMessage& Message) override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  // A typed character (WM_CHAR) after OnKeyPress.
  void DoChar(char16_t Ch);
  // The model's text became the control's Text (fires the change notices).
  void CommitText();
  // Widths and area for the model as the next drawing will lay them out.
  void PrepareModel();
  // Recomputes the caret's position and tells the input method where it is.
  void UpdateCaretPos();
  bool Masked() const { return FPasswordChar != 0; }
  // Frame Frame of a box skin item onto R, by its split: nine slices, a whole
  // frame (no horizontal split) or three horizontal slices.
  static void DrawBoxFrame(TBitmap32& Bmp, TQuorSkinItem& Item, const TRect& R, int Frame);
  TFont DrawFont() const;
  bool TxtHintShows();
  void Changed();

 private:
  void TextChanged();
  void StartBlink();
  void Blink();
  void OwnPrimary();
  void PastePrimary(int X);
  // Extends the selection to X as a drag does (scrolling at the edges); answers whether anything moved.
  bool DragTo(int X);
  bool DragTick();
  void DrawPlain(TBitmap32& Bmp, const TRect& R, TRect& TextRect, uint8_t Alpha);
  void DrawHint(TBitmap32& Bmp, const TRect& R);
  void DrawCaret(TBitmap32& Bmp, const TRect& R, uint8_t Alpha);
  TColor ColorOr(TColor FromManager, TColor Without) const;

  QuorEditText FModel;
  TAlignment FAlignment = taLeftJustify;
  bool FInputHorz = false;
  bool FShowInput = true;
  char16_t FPasswordChar = 0;
  bool FAcceptColorManager = true;
  int FMargin = 2;
  std::string FTxtHint;
  std::string FFitContent;
  bool FIsMenuShow = false;
  TQuorPopupMenu* FEditMenu = nullptr;
  bool FMenuInitDone = false;
  TTimer FDrawTimer;
  int FBlink = -1;
  TRect FContentRect{0, 0, 0, 0};
  TPoint FCaret{-1, -1};
  int FStartX = 0, FEndX = 0;
  TSize FTxtTs{0, 0};
  int FDownX = -1;
  int FDragX = 0;
  QuorAutoRepeat FDragRepeat{[this] { return DragTick(); }};
  bool FCommitting = false;
  bool FNoTabHandle = false;
};
