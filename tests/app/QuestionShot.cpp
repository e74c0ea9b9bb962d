/*
 * Lays out a Yes/No question in the skinned message box without showing it, then saves it as a
 * screenshot, returns its picture and measures, or lists its layout faults. Each path calls
 * Prepare first and only then reads the bitmap, layout or buttons, which belong to the question
 * last prepared. The screenshot path makes its own boxes; the other two leave the caller's box
 * prepared with their question.
 */
#include "QuestionShot.h"

#include "app/MenuLayoutCheck.h"
#include "quorui/draw/QuorUIText.h"

#include "app/mainwindow/MainFormColors.h"
#include "app/mainwindow/SkinnedMsgBox.h"
#include "quorui/ShotUtil.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/dialogs/QuorMsgBox.h"

void SaveQuestionShot(const std::string& Title, const std::string& Msg, const std::string& Name) {
  // The main window's box: its colour set and the language font, in each colour set.
  for (bool dark : {false, true}) {
    // Declared before the box, which is given its address and is deleted before this goes out of
    // scope.
    TQuorColorManager colours(nullptr);
    ApplyMainColorSet(colours, dark);
    TQuorMsgBox* box = CreateMainMsgBox(nullptr, &colours);
    TFont font;
    font.Name = "Tahoma";
    font.SetSize(8);
    SetMainMsgBoxFont(box, font);
    box->Prepare(Title, Msg, mtConfirmation, {mbYes, mbNo}, 0, "");
    const TBitmap32& b = box->FormBmp();
    // Leaves a margin of 10 pixels on every side: a 300x150 box gives a 320x170 picture.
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

// The faults of a message box laid out for a question: the message, the
// caption and each button's caption wider than their places, places over
// each other or outside the box.
std::vector<std::string> QuestionFaults(TQuorMsgBox& Box, const std::string& Msg) {
  std::vector<std::string> Faults;
  Box.Prepare("Slumbra", Msg, mtConfirmation, {mbYes, mbNo}, 0, "");
  const TMsgLayout& l = Box.Layout();
  // The box without its shadow margins: width 300 with margins 5 and 8 leaves 5 to 292.
  const TRect body{l.Shadow.Left, l.Shadow.Top, l.Width - l.Shadow.Right, l.Height - l.Shadow.Bottom};
  if (l.TextWidth > l.TextRect.Width() || l.TextHeight > l.TextRect.Height())
    Faults.push_back("the message needs " + std::to_string(l.TextWidth) + "x" + std::to_string(l.TextHeight) +
                     " in " + Str(l.TextRect));
  const int title = TextWidth32(&Box.MsgSetting().CaptionFont(), "Slumbra");
  // Without a close box (Left not above 0) the caption may run to the body's right edge.
  if (title > (l.CloseRect.Left > 0 ? l.CloseRect.Left : body.Right) - l.CaptionRect.Left)
    Faults.push_back("the caption does not fit before the close box");
  std::vector<std::pair<std::string, TRect>> places{{"the message", l.TextRect}, {"the icon", l.IconRect}};
  for (const auto& b : Box.Buttons()) {
    places.push_back({"\"" + b.BtnCaption + "\"", b.BtnRect});
    if (TextWidth32(&Box.MsgSetting().Font(), b.BtnCaption) > b.BtnRect.Width())
      Faults.push_back("\"" + b.BtnCaption + "\" does not fit " + Str(b.BtnRect));
  }
  for (size_t i = 0; i < places.size(); ++i) {
    // A place without width, such as an absent icon, is not checked itself.
    if (places[i].second.Width() <= 0) continue;
    if (!Inside(places[i].second, body)) Faults.push_back(places[i].first + " leaves the box");
    // Starting after i compares each pair once: four places make six pairs.
    for (size_t j = i + 1; j < places.size(); ++j) {
      TRect both;
      if (IntersectRect(both, places[i].second, places[j].second))
        Faults.push_back(places[i].first + " overlaps " + places[j].first);
    }
  }
  return Faults;
}
