/*
 * Builds a message box in the main window's colours, sets its spacing and caption, and asks
 * questions through it. Creation gives the box its room and caption first, then hooks that read
 * the colour manager whenever the box draws. The language font can be laid on later, since it
 * replaces only part of the fonts already set.
 */
#include "app/mainwindow/SkinnedMsgBox.h"

#include "app/mainwindow/MainSkin.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/dialogs/QuorMsgBox.h"
#include "quorui/draw/QuorUIShapes.h"

void GiveMsgBoxRoom(TQuorMsgBox* Box) {
  // Room between the frame and the icon, the text and the buttons, so
  // nothing sits against the box's edges.
  Box->MsgSetting().Padding().SetLeft(16);
  Box->MsgSetting().Padding().SetRight(12);
  Box->MsgSetting().SetMargin(10);
}

// The hooks keep the bare Colors pointer, so the colour manager must live as long as the box can
// still draw.
TQuorMsgBox* CreateMainMsgBox(TComponent* Owner, TQuorColorManager* Colors) {
  auto* box = new TQuorMsgBox(Owner);
  GiveMsgBoxRoom(box);
  SetMainMsgBoxCaption(box);
  // The box follows the window's colour set, dark or light, at each drawing.
  box->OnBtnBoardDraw = [Colors](TObject*, TBitmap32& Bmp, const TRect& R) {
    DrawRect32(Bmp, R, Colors->Form()->GetMain(), true);
  };
  box->OnBtnColorSelect = [Colors](TObject*, const TBtnInfo& Btn, TColor& Color) {
    Color = Btn.IsOver ? Colors->Btn()->GetOver() : Colors->Btn()->GetNormal();
  };
  box->OnBtnFontSelect = [Colors](TObject*, const TBtnInfo&, TFont& Font) {
    Font.Color = Colors->Font()->Btn()->GetNormal();
  };
  box->OnFontSelect = [Colors](TFont& Font) { Font.Color = Colors->Font()->Common()->GetNormal(); };
  box->OnFormColorSelect = [Colors](TColor& Color) { Color = Colors->Form()->GetMain(); };
  return box;
}

void SetMainMsgBoxCaption(TQuorMsgBox* Box) {
  Box->SkinSet().BtnClose = MainSkin::Close;
  Box->MsgSetting().SetCaptionOffsetX(5);
  Box->MsgSetting().SetBtnBoardHeight(40);
  // Changed on a copy and set back, so the caption font keeps its name and size and only its
  // colour turns white.
  TFont caption = Box->MsgSetting().CaptionFont();
  caption.Color = clWhite;
  Box->MsgSetting().SetCaptionFont(caption);
}

int ShowMainMsgDlg(TQuorMsgBox* Box, const std::string& Title, const std::string& Msg, TMainMsgKind Kind,
                   bool YesNo) {
  // Information is the starting value, which is why its case below only breaks.
  TMsgDlgType type = mtInformation;
  switch (Kind) {
    case TMainMsgKind::Information:
      break;
    case TMainMsgKind::Error:
      type = mtError;
      break;
    case TMainMsgKind::Confirmation:
      type = mtConfirmation;
      break;
    case TMainMsgKind::Warning:
      type = mtWarning;
      break;
  }
  return YesNo ? Box->MsgDlg(Title, Msg, type, TMsgDlgButtons{mbYes, mbNo}, 0)
               : Box->MsgDlg(Title, Msg, type, TMsgDlgButtons{mbOK}, 0);
}

void SetMainMsgBoxFont(TQuorMsgBox* Box, const TFont& Font) {
  // Works on copies and overwrites only name, charset and height, so the caption's white and the
  // text's own colour survive a change of language.
  TFont text = Box->MsgSetting().Font(), caption = Box->MsgSetting().CaptionFont();
  for (TFont* f : {&text, &caption}) {
    f->Name = Font.Name;
    f->Charset = Font.Charset;
    f->Height = Font.Height;
  }
  Box->MsgSetting().SetFont(text);
  Box->MsgSetting().SetCaptionFont(caption);
}
