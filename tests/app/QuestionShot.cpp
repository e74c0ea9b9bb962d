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
