/*
 * Turns keys, characters, mouse and clipboard input into changes of FModel and keeps Text, the
 * caret and the blink in step with it. A change of text typically runs PrepareModel, then a model
 * call that answers whether anything changed, then CommitText. CommitText sets Text, which comes
 * back through CM_TEXTCHANGED to TextChanged, where the notices are fired. Steps that only move
 * the caret or selection skip the commit: they update the caret, repaint and offer the selection
 * as PRIMARY.
 */
#include "quorui/edits/QuorCustomEdit.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/base/Utf.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/CustomForm.h"
#include "platform/ui/Messages.h"
#include "platform/window/WindowSystem.h"

namespace {

// Null while there is no Application; callers test the pointer, so clipboard access is then
// skipped.
WindowSystem* Windows() {
  return Application ? &Application->Windows() : nullptr;
}

}  // namespace

TQuorCustomEdit::TQuorCustomEdit(TComponent* AOwner) : TQuorUIParentControl(AOwner) {
  SetMouseMoveChange(false);
  SetParentFont(false);
  SetBounds(Left(), Top(), 100, 25);
  SetCursor(crIBeam);
  SetColor(clWhite);
  TFont f = Font();
  f.Color = clBlack;
  SetFont(f);
  FDrawTimer.SetEnabled(false);
  FDrawTimer.SetInterval(450);
  FDrawTimer.OnTimer = [this] { Blink(); };
  // Widths as drawing lays them out: the font's advances, or one mask cell
  // (and its gap) for every character.
  FModel.SetMeasure([this](std::u16string_view t) {
    if (Masked()) {
      TSize cell{0, 0};
      MeasurePassChar(cell);
      std::vector<int> cum(t.size());
      int total = 0;
      for (size_t i = 0; i < t.size(); ++i) {
        // Entry i is the running width up to and including unit i. The first half of a surrogate
        // pair adds nothing, so the pair takes one cell: with cells 10 wide, a letter and then a
        // pair give 12, 12, 24. A lone high surrogate still gets its own cell.
        if (!(IsHighSurrogate(t[i]) && i + 1 < t.size() && IsLowSurrogate(t[i + 1]))) total += cell.cx + 2;
        cum[i] = total;
      }
      return cum;
    }
    return TextUnitExtents(DrawFont(), t);
  });
}

TQuorCustomEdit::~TQuorCustomEdit() {
  // The callback captures this, so it is dropped before the members go.
  FDrawTimer.OnTimer = nullptr;
  // The menu goes with the edit; its closing must not call back into a half-destroyed edit.
  if (FEditMenu) {
    FEditMenu->OnMenuClose = nullptr;
    FEditMenu->CloseMenu(false);
  }
}

// --- Properties -------------------------------------------------------------------

void TQuorCustomEdit::SetSelEnd(int Value) {
  // Setting the end it already has returns early and so keeps FFitContent.
  if (Value == FModel.SelEnd()) return;
  FModel.SetSelEnd(Value);
  FFitContent.clear();
}

std::string TQuorCustomEdit::SelText() const {
  if (Masked()) return std::string(size_t(FModel.SelLength()), '*');
  return Utf16ToUtf8(FModel.SelText());
}

std::string TQuorCustomEdit::DisStr() const {
  // A MaxLen below LeftOffset is raised to it, giving an empty string instead of a negative
  // length. LeftOffset must not exceed Length, since std::clamp needs its bounds in order.
  const int lo = FModel.LeftOffset(), hi = std::clamp(FModel.MaxLen(), lo, FModel.Length());
  return Utf16ToUtf8(std::u16string_view(FModel.Text()).substr(size_t(lo), size_t(hi - lo)));
}

void TQuorCustomEdit::SetAlignment(TAlignment Value) {
  StoreAndRepaint(FAlignment, Value);
}
void TQuorCustomEdit::SetAcceptColorManager(bool Value) {
  StoreAndRepaint(FAcceptColorManager, Value);
}
void TQuorCustomEdit::SetInputHorz(bool Value) {
  StoreAndRepaint(FInputHorz, Value);
}
void TQuorCustomEdit::SetPasswordChar(char16_t Value) {
  // The mask character decides which width rule the measure callback uses, so the model's metrics
  // are invalidated with it.
  StoreAndRepaint(FPasswordChar, Value, [this] { FModel.InvalidateMetrics(); });
}
void TQuorCustomEdit::SetMargin(int Value) {
  StoreAndRepaint(FMargin, Value);
}
// FMargin stays unscaled; the factor is applied on each read, so a margin of 2 reads as 3 at
// factor 1.5.
int TQuorCustomEdit::Margin() const {
  const double f = GetDfactor();
  return f > 1 ? int(Round(FMargin * f)) : FMargin;
}

void TQuorCustomEdit::SetShowInput(bool Value) {
  FShowInput = Value;
  SetCursor(Value ? crIBeam : crDefault);
}

void TQuorCustomEdit::SetTxtHint(const std::string& Value) {
  if (Value == FTxtHint) return;
  FTxtHint = Value;
  if (Text().empty()) UpdateControlCanvas();
}

void TQuorCustomEdit::SetFitContent(const std::string& Value) {
  StoreAndRepaint(FFitContent, Value);
}

int TQuorCustomEdit::GetLeftInset() {
  return int(Round(GetDfactor()));
}
int TQuorCustomEdit::GetRightInset() {
  return int(Round(GetDfactor()));
}

// --- Text changes ----------------------------------------------------------------

void TQuorCustomEdit::CommitText() {
  FBlink = -1;
  const std::string utf8 = Utf16ToUtf8(FModel.Text());
  // On the way back TextChanged finds the model already equal to Text and leaves it alone, so the
  // round trip does not set the model's text a second time.
  if (utf8 != Text()) SetText(utf8);  // the change notice follows from CM_TEXTCHANGED
  UpdateCaretPos();
  UpdateControlCanvas();
}

// The model is synchronised first, so DoTextChanged and OnChange find it agreeing with Text.
// During destruction DoTextChanged still runs, but OnChange and Changed are held back.
void TQuorCustomEdit::TextChanged() {
  // Text set by code reaches the model here; text the model made is already there.
  const std::u16string units = Utf8ToUtf16(Text());
  if (units != FModel.Text()) FModel.SetText(units);
  DoTextChanged();
  if (Text().empty()) FTxtTs = {0, 0};
  if (ComponentState() & csDestroying) return;
  if (OnChange) OnChange(this);
  Changed();
}

void TQuorCustomEdit::Changed() {
  NotifyChanged(*this);
  if (HaveLoaded()) DoHasChanged();
}

// --- Editing operations -------------------------------------------------------------

void TQuorCustomEdit::Copy() {
  // A masked edit gives nothing away, not even how long its text is.
  if (!FModel.HasSelection() || Masked()) return;
  try {
    if (WindowSystem* ws = Windows()) ws->SetClipboardText(SelText());
  } catch (...) {
    // Another program holding the clipboard is no reason to stop; nothing is copied.
  }
}

void TQuorCustomEdit::Cut() {
  // Cutting from a masked edit would only lose the text: nothing is copied.
  if (!FModel.HasSelection() || OnlyRead() || Masked()) return;
  // Copy reads the live selection, so it has to come before DeleteSelection.
  Copy();
  if (FModel.DeleteSelection()) CommitText();
}

void TQuorCustomEdit::Paste() {
  if (OnlyRead()) return;
  std::string text;
  try {
    if (WindowSystem* ws = Windows()) text = ws->ClipboardText();
  } catch (...) {
    return;
  }
  PrepareModel();
  if (FModel.Paste(Utf8ToUtf16(text))) CommitText();
}

void TQuorCustomEdit::Delete() {
  PrepareModel();
  if (FModel.Delete()) CommitText();
}

void TQuorCustomEdit::UnDo() {
  PrepareModel();
  if (FModel.UnDo()) {
    CommitText();
    // Does nothing unless the undo left a selection.
    OwnPrimary();
  }
}

void TQuorCustomEdit::SelectAll() {
  PrepareModel();
  if (!FModel.SelectAll()) return;
  UpdateCaretPos();
  UpdateControlCanvas();
  OwnPrimary();
}

void TQuorCustomEdit::Clear() {
  if (OnlyRead()) return;
  FModel.Clear();
  FStartX = FEndX = 0;
  FCaret = {-1, -1};
  CommitText();
  // CommitText can place the caret again through UpdateCaretPos; this second reset leaves it
  // unplaced until the next update.
  FCaret = {-1, -1};
}

// The selection is also the PRIMARY selection of the desktop (middle-click
// paste elsewhere); a masked edit never offers its text.
void TQuorCustomEdit::OwnPrimary() {
  if (!FModel.HasSelection() || Masked()) return;
  try {
    if (WindowSystem* ws = Windows()) ws->SetPrimaryText(Utf16ToUtf8(FModel.SelText()));
  } catch (...) {
  }
}

void TQuorCustomEdit::PastePrimary(int X) {
  if (OnlyRead()) return;
  std::string text;
  try {
    if (WindowSystem* ws = Windows()) text = ws->PrimaryText();
  } catch (...) {
    return;
  }
  // PRIMARY is read before the caret moves, so a failed or empty read leaves caret and selection
  // as they were.
  if (text.empty()) return;
  PrepareModel();
  FModel.SetSelStart(FModel.PositionAt(X));
  // With the selection ended, the paste goes in at the clicked position and does not replace what
  // was selected.
  FModel.SetSelEnd(-1);
  if (FModel.Paste(Utf8ToUtf16(text))) CommitText();
}

// --- Messages ----------------------------------------------------------------------

void TQuorCustomEdit::WndProc(TMessage& Message) {
  // Cases that break do their own work first and then reach the base call at the end. Cases that
  // return have either called the base already or withhold the message from it, as WM_GETDLGCODE
  // does.
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
      TextChanged();
      break;
    case CM_FONTCHANGED:
      FModel.InvalidateMetrics();
      break;
    case CM_ENTER:
      TQuorUIParentControl::WndProc(Message);
      if (FShowInput && !FDrawTimer.Enabled()) {
        StartBlink();
        // CM_EXIT sets both ends to -1, so entering again selects everything; a caret placed
        // before this point is kept.
        if (FModel.SelStart() == -1 && FModel.SelEnd() == -1) SelectAll();
      }
      UpdateControlCanvas();
      return;
    case CM_EXIT:
      TQuorUIParentControl::WndProc(Message);
      FDrawTimer.SetEnabled(false);
      FDragRepeat.Stop();
      FModel.SetSelStart(-1);
      FModel.SetSelEnd(-1);
      UpdateControlCanvas();
      return;
    case WM_SETFOCUS:
      FNoTabHandle = false;
      if (OnGetFocus) OnGetFocus(this);
      UpdateControlCanvas();
      break;
    case WM_KILLFOCUS:
      TQuorUIParentControl::WndProc(Message);
      if (OnLostFocus) OnLostFocus(this);
      return;
    case WM_GETDLGCODE:
      // Tab is claimed only under VirtualDraw. When OnVirtualTab leaves a tab unhandled, DoChar
      // sets FNoTabHandle and posts the key again; this answer then no longer asks for it, and
      // WM_SETFOCUS clears the flag for the next visit.
      Message.Result = DLGC_WANTARROWS | (VirtualDraw() && !FNoTabHandle ? DLGC_WANTTAB : 0);
      return;
    case WM_LBUTTONDBLCLK:
      TQuorUIParentControl::WndProc(Message);
      DblClickSelect(GetXLParam(Message.LParam), GetYLParam(Message.LParam));
      return;
    case WM_CHAR:
      TQuorUIParentControl::WndProc(Message);
      // WParam is read after the base call, so a character set to 0 there is dropped by DoChar.
      DoChar(char16_t(Message.WParam));
      return;
    case WM_IME_STARTCOMPOSITION:
      if (OnlyRead() || OnlyNumber()) return;
      // Gives the input method the current caret spot before the base handles the start.
      UpdateCaretPos();
      break;
  }
  TQuorUIParentControl::WndProc(Message);
}

void TQuorCustomEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  TQuorUIParentControl::KeyDown(Key, Shift);
  // Key is passed by reference; a value of 0 after the base call means it is already consumed.
  if (!Key) return;
  if (Key == VK_DELETE) {
    Delete();
    return;
  }
  PrepareModel();
  // No CommitText follows, so this path suits keys that move the caret or selection; VK_DELETE
  // changes the text and is handled above.
  if (!FModel.Key(Key, Shift & ssCtrl, Shift & ssShift)) return;
  if (FModel.SelEnd() != -1) FFitContent.clear();
  FBlink = -1;
  UpdateCaretPos();
  UpdateControlCanvas();
  OwnPrimary();
}

void TQuorCustomEdit::KeyUp(uint16_t& Key, TShiftState Shift) {
  TQuorUIParentControl::KeyUp(Key, Shift);
}

void TQuorCustomEdit::DoChar(char16_t Ch) {
  const TShiftState shift = KeyboardShiftState();
  // Ctrl with a letter arrives as the letter's place in the alphabet: 1 is Ctrl+A, 3 Ctrl+C, 22
  // Ctrl+V, 24 Ctrl+X, 26 Ctrl+Z. 8 is Backspace and 9 Tab. Enter (13) and Escape (27) return at
  // once, so they never become text.
  switch (Ch) {
    case 0:
    case 13:
    case 27:
      return;
    case 1:
      SelectAll();
      return;
    case 3:
      if ((shift & (ssShift | ssCtrl | ssAlt)) == ssCtrl) Copy();
      return;
    case 8:
      PrepareModel();
      if (FModel.Backspace()) CommitText();
      return;
    case 9:
      if (VirtualDraw()) {
        bool handled = false;
        if (OnVirtualTab) OnVirtualTab(this, !(shift & ssShift), handled);
        if (!handled) {
          // Let the dialog navigation have the tab after all.
          FNoTabHandle = true;
          PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
        }
      }
      return;
    case 22:
      Paste();
      return;
    case 24:
      Cut();
      return;
    case 26:
      UnDo();
      return;
  }
  PrepareModel();
  if (FModel.Type(Ch, shift & ssCtrl)) CommitText();
}

// --- Mouse -----------------------------------------------------------------------------

void TQuorCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FShowInput) {
    bool cancel = false;
    if (OnEditMouseDown) OnEditMouseDown(this, Button, Shift, X, Y, cancel);
    // Cancelling also skips the inherited MouseDown.
    if (cancel) return;
    if (Button == mbLeft) {
      FDownX = X;
      // PositionAt depends on the area and gap set here, so this must come first.
      PrepareModel();
      FModel.SetSelStart(FModel.PositionAt(X));
      // The control's own setter, not the model's, so that ending a selection also drops
      // FFitContent.
      SetSelEnd(-1);
      FStartX = FEndX = 0;
      FModel.DropUndo();
      FBlink = -1;
      UpdateCaretPos();
      UpdateControlCanvas();
    } else if (Button == mbMiddle) {
      PastePrimary(X);
    }
  }
  TQuorUIParentControl::MouseDown(Button, Shift, X, Y);
}

void TQuorCustomEdit::MouseMove(TShiftState Shift, int X, int Y) {
  bool cancel = false;
  if (OnEditMouseMove) OnEditMouseMove(this, Shift, X, Y, cancel);
  if (cancel) return;
  if (FShowInput) {
    // A start of -1 means there is no anchor to drag from.
    if ((Shift & ssLeft) && FModel.SelStart() != -1) {
      DragTo(X);
      // Held still beside the text the view keeps scrolling on its own; moves
      // outside keep the repeat's pace, each step going to the latest X.
      FDragX = X;
      if (X < FModel.AreaLeft() || X >= FModel.AreaRight()) {
        if (!FDragRepeat.Running()) FDragRepeat.Start();
      } else {
        FDragRepeat.Stop();
      }
    } else {
      FDragRepeat.Stop();
    }
    SetCursor(X > GetLeftInset() && X < Width() - GetRightInset() ? crIBeam : crDefault);
  }
  TQuorUIParentControl::MouseMove(Shift, X, Y);
}

bool TQuorCustomEdit::DragTo(int X) {
  PrepareModel();
  // Taken before the step, so the result can tell whether the view or the selection end moved;
  // DragTick passes it on to end the repeat.
  const int offset = FModel.LeftOffset(), end = FModel.SelEnd();
  const int idx = FModel.DragIndexAt(X);
  // Back at the anchor the selection is empty, which is stored as an end of -1: with the anchor at
  // 3, dragging to 3 gives -1, not 3.
  if (idx == FModel.SelStart()) {
    SetSelEnd(-1);
    FEndX = 0;
  } else {
    SetSelEnd(idx);
  }
  UpdateCaretPos();
  UpdateControlCanvas();
  OwnPrimary();
  return FModel.LeftOffset() != offset || FModel.SelEnd() != end;
}

// A lost capture (another window grabbed the pointer, the form hid) or a
// lost caret ends the repeat, as does a step that moves nothing any more.
bool TQuorCustomEdit::DragTick() {
  if (!MouseCapture() || !FShowInput || FModel.SelStart() == -1) return false;
  return DragTo(FDragX);
}

void TQuorCustomEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Stopped before the event runs, so a handler that cancels cannot leave the view scrolling.
  if (Button == mbLeft) FDragRepeat.Stop();
  bool cancel = false;
  if (OnEditMouseUp) OnEditMouseUp(this, Button, Shift, X, Y, cancel);
  if (cancel) return;
  // A PopupMenu assigned to the control takes precedence over the edit menu.
  if (Button == mbRight && !PopupMenu() && ShowEditMenu) {
    const TPoint pt = ClientToScreen({X, Y});
    PopupEditMenu(pt.X, pt.Y);
  }
  TQuorUIParentControl::MouseUp(Button, Shift, X, Y);
}

void TQuorCustomEdit::DblClickSelect(int X, int Y) {
  (void)Y;
  if (X < GetLeftInset() || X > Width() - GetRightInset() || FModel.Length() == 0) return;
  PrepareModel();
  // Words of a masked text are hidden: picking one would tell where its spaces are.
  if (Masked()) {
    SelectAll();
    return;
  }
  if (!FModel.SelectWordOrAll()) return;
  UpdateCaretPos();
  UpdateControlCanvas();
  OwnPrimary();
}

// --- Caret --------------------------------------------------------------------------------

void TQuorCustomEdit::StartBlink() {
  FBlink = -1;
  FDrawTimer.SetEnabled(true);
}

void TQuorCustomEdit::Blink() {
  if (!Focused()) return;
  // From -1 the first tick hides the caret, so a caret just placed stays visible until then; after
  // that the state alternates between 0 and 1. The position is refreshed only on the ticks that
  // show it.
  FBlink = FBlink == 1 ? 0 : 1;
  if (FBlink == 0) UpdateCaretPos();
  UpdateControlCanvas();
}

void TQuorCustomEdit::PrepareModel() {
  // Must match the 2 the measure callback adds to each mask cell, or positions and drawn cells
  // drift apart.
  FModel.Gap = Masked() ? 2 : 0;
  FModel.SetArea(GetLeftInset(), Width() - GetRightInset(), FAlignment);
}

void TQuorCustomEdit::UpdateCaretPos() {
  PrepareModel();
  const TFont f = DrawFont();
  const int lineH = TextExtent(f, "H").cy;
  const int caret = FModel.SelStart();
  if (FModel.Length() == 0 && caret <= 0) {
    // With no text the alignment alone places the caret: in a box 100 wide with insets of 1, X is
    // 1, 99 or 50 for left, right or centred.
    FCaret.X = FAlignment == taLeftJustify    ? GetLeftInset()
               : FAlignment == taRightJustify ? Width() - GetRightInset()
                                              : Width() / 2;
    FCaret.Y = (Height() - lineH) / 2;
  } else if (caret != -1) {
    // The caret stands at the moving end of a selection: start 2 and end 5 put it at 5. With text
    // present and no start, FCaret keeps its previous value.
    const int P = FModel.SelEnd() != -1 ? FModel.SelEnd() : caret;
    int x = FModel.PositionX(P);
    // Between mask cells the caret stands in the gap.
    if (Masked() && P > FModel.LeftOffset()) x -= 1;
    FCaret = {x, (Height() - lineH) / 2};
  }
  if (!Focused() || FCaret.X < 0) return;
  if (TCustomForm* form = GetParentForm(this))
    if (Window* w = form->PlatformWindow()) {
      const TPoint o = OriginInForm();
      // A spot one pixel wide in form coordinates, with equal space above and below: height 25 and
      // a line of 15 give Y from 5 to 20.
      w->SetImeSpot({o.X + FCaret.X, o.Y + FCaret.Y, o.X + FCaret.X + 1, o.Y + Height() - FCaret.Y});
    }
}
