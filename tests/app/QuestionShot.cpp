#include "QuestionShot.h"

#include "app/mainwindow/MainFormColors.h"
#include "app/mainwindow/SkinnedMsgBox.h"
#include "quorui/ShotUtil.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/dialogs/QuorMsgBox.h"

void SaveQuestionShot(const std::string& Title, const std::string& Msg, const std::string& Name) {
  // The main window's box: its colour set and the language font, in each colour set.
  for (bool dark : {false, true}) {
    TQuorColorManager colours(nullptr);
    ApplyMainColorSet(colours, dark);
    TQuorMsgBox* box = CreateMainMsgBox(nullptr, &colours);
    TFont font;
    font.Name = "Tahoma";
    font.SetSize(8);
    SetMainMsgBoxFont(box, font);
    box->Prepare(Title, Msg, mtConfirmation, {mbYes, mbNo}, 0, "");
    const TBitmap32& b = box->FormBmp();
    TBitmap32 shot(b.Width() + 20, b.Height() + 20);
    shot.Clear(0xFF5A6F86u);
    OverOpaque(shot, b, 10, 10);
    SaveShot(shot, Name + (dark ? "-dark" : "-light"));
    delete box;
  }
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
