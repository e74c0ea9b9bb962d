#include "QuestionShot.h"

#include "quorui/ShotUtil.h"
#include "quorui/dialogs/QuorMsgBox.h"

void SaveQuestionShot(const std::string& Title, const std::string& Msg, const std::string& Name) {
  TQuorMsgBox box(nullptr);
  box.Prepare(Title, Msg, mtConfirmation, {mbYes, mbNo}, 0, "");
  const TBitmap32& b = box.FormBmp();
  TBitmap32 shot(b.Width() + 20, b.Height() + 20);
  shot.Clear(0xFFD0D0D0);
  OverOpaque(shot, b, 10, 10);
  SaveShot(shot, Name);
}

QuestionPicture PaintQuestion(TQuorMsgBox& Box, const std::string& Title, const std::string& Msg) {
  Box.Prepare(Title, Msg, mtConfirmation, {mbYes, mbNo}, 0, "");
  QuestionPicture p;
  p.bmp = Box.FormBmp();
  p.caption = Box.Layout().CaptionRect;
  p.close = Box.Layout().CloseRect;
  p.captionText = Box.MsgSetting().CaptionFont().Color;
  p.textHeight = Box.Layout().TextHeight;
  p.buttonHeight = Box.Buttons().empty() ? 0 : Box.Buttons()[0].BtnRect.Height();
  return p;
}
