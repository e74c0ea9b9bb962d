#include <gtest/gtest.h>

#include "MsgBoxFixture.h"
#include "platform/text/TextLayout.h"
#include "quorui/draw/QuorUIText.h"

namespace {

struct SetCase {
  TMsgDlgButtons set;
  std::vector<TMsgDlgBtn> models;  // rightmost first
  std::vector<std::string> captions;
  std::vector<int> results;
};

}  // namespace

// Each known set: its buttons right to left, their captions, their results,
// and their places at factor 1 (100 wide, 6 apart, ending 11 from the right).
TEST(MsgBoxLayout, ButtonSetsTable) {
  const std::vector<SetCase> cases = {
      {{mbOK}, {mbOK}, {"OK"}, {1}},
      {{mbYes, mbNo}, {mbNo, mbYes}, {"No", "Yes"}, {7, 6}},
      {{mbOK, mbCancel}, {mbCancel, mbOK}, {"Cancel", "OK"}, {2, 1}},
      {{mbAbort, mbIgnore}, {mbAbort, mbIgnore}, {"Abort", "Ignore"}, {3, 5}},
      {{mbAbort, mbRetry, mbIgnore}, {mbAbort, mbRetry, mbIgnore}, {"Abort", "Retry", "Ignore"}, {3, 4, 5}},
      {{mbYes, mbNo, mbCancel}, {mbCancel, mbNo, mbYes}, {"Cancel", "No", "Yes"}, {2, 7, 6}},
      {{mbYes, mbNo, mbCancel, mbNoToAll, mbYesToAll},
       {mbCancel, mbYesToAll, mbNo, mbNoToAll, mbYes},
       {"Cancel", "Yes to All", "No", "No to All", "Yes"},
       {2, 14, 7, 13, 6}},
  };
  for (const SetCase& c : cases) {
    auto box = SchedulerBox();
    box->Prepare("T", "Short", mtConfirmation, c.set, 1, "");
    const auto& b = box->Buttons();
    ASSERT_EQ(b.size(), c.models.size());
    const int W = box->Layout().Width;
    for (size_t i = 0; i < b.size(); ++i) {
      SCOPED_TRACE(c.captions[i]);
      EXPECT_EQ(b[i].BtnModel, c.models[i]);
      EXPECT_EQ(b[i].BtnCaption, c.captions[i]);
      EXPECT_EQ(MsgButtonResult(b[i].BtnModel), c.results[i]);
      EXPECT_EQ(b[i].IsFocus, i == 1);
      EXPECT_TRUE(b[i].IsEnabled && !b[i].IsOver && !b[i].IsDown);
      const int right = W - 11 - int(i) * 106;
      EXPECT_EQ(b[i].BtnRect, (TRect{right - 100, 161, right, 186}));
    }
    // Up to three buttons fit the narrowest box; five widen it to the row.
    EXPECT_EQ(W, b.size() == 5 ? 15 + 500 + 24 + 24 + 5 : 360);
  }
  EXPECT_EQ(MsgButtonResult(mbClose), 8);
  EXPECT_EQ(MsgButtonResult(mbAll), 12);
}

// The scheduler's question box: its size, caption band and two buttons.
TEST(MsgBoxLayout, SchedulerYesNoBox) {
  auto box = SchedulerBox();
  box->Prepare("Slumbra", "Do you want to cancel the task?", mtConfirmation, {mbYes, mbNo}, 0, "");
  const TMsgLayout& L = box->Layout();
  EXPECT_EQ(L.Width, 360);
  EXPECT_EQ(L.Height, 200);
  EXPECT_EQ(box->FormBmp().Width(), 360);
  EXPECT_EQ(box->FormBmp().Height(), 200);
  EXPECT_EQ(box->CaptionRect(), (TRect{6, 6, 354, 36}));
  EXPECT_EQ(box->Buttons()[0].BtnCaption, "No");
  EXPECT_TRUE(box->Buttons()[0].IsFocus);
  EXPECT_EQ(box->Buttons()[0].BtnRect, (TRect{249, 161, 349, 186}));
  EXPECT_EQ(box->Buttons()[1].BtnRect, (TRect{143, 161, 243, 186}));
  EXPECT_EQ(L.CloseRect, (TRect{308, 6, 354, 36}));
  EXPECT_EQ(L.IconRect.Width(), 32);
}

// At 150 % every metric grows by the factor, rounded.
TEST(MsgBoxLayout, ScaledByFactor) {
  auto box = SchedulerBox(1.5);
  box->Prepare("Slumbra", "Short", mtInformation, {mbYes, mbNo}, 0, "");
  const TMsgLayout& L = box->Layout();
  EXPECT_EQ(L.Width, 540);
  EXPECT_EQ(L.Height, 300);
  EXPECT_EQ(L.Shadow, (TRect{9, 9, 9, 9}));
  EXPECT_EQ(box->CaptionRect(), (TRect{9, 9, 531, 54}));
  // c = 9 + Round(7.5) = 17; board 60, button 150 x 38 (Round(37.5) = 38).
  const int top = 300 - 9 - 60 + (60 - 38) / 2;
  EXPECT_EQ(box->Buttons()[0].BtnRect, (TRect{540 - 17 - 150, top, 540 - 17, top + 38}));
  EXPECT_EQ(L.IconRect.Width(), 48);
  EXPECT_EQ(L.CloseRect.Width(), 69);
}

// A long message makes the box taller, never wider, and every line measured
// fits where the text is drawn.
TEST(MsgBoxLayout, LongMessageKeepsEveryLine) {
  std::string msg;
  for (int i = 0; i < 40; ++i) msg += "word" + std::to_string(i) + " ";
  auto box = SchedulerBox();
  box->Prepare("", msg, mtWarning, {mbOK}, 0, "");
  const TMsgLayout& L = box->Layout();
  EXPECT_EQ(L.Width, 360);
  EXPECT_GT(L.Height, 200);
  TBitmap32 probe(10, 10);
  TFont font = box->MsgSetting().Font();
  TRect r{0, 0, L.TextRect.Width(), 1000};
  DrawText32(probe, &font, r, msg, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
  EXPECT_EQ(r.Height(), L.TextHeight);
  EXPECT_LE(L.TextHeight, L.TextRect.Height());
  EXPECT_GE(L.TextHeight, 5 * TextHeight32(&font, "W"));
}

// A set outside the table shows Ok rather than the previous question's buttons.
TEST(MsgBoxLayout, UnknownSetShowsOk) {
  auto box = SchedulerBox();
  box->Prepare("", "a", mtError, {mbYes, mbNo}, 0, "");
  box->Prepare("", "b", mtError, {mbHelp}, 0, "");
  ASSERT_EQ(box->Buttons().size(), 1u);
  EXPECT_EQ(box->Buttons()[0].BtnModel, mbOK);
}

// The check line sits in the button strip at the info area's left and widens
// the row by its text.
TEST(MsgBoxLayout, CheckLine) {
  auto box = SchedulerBox();
  bool asked = false;
  box->OnInitCheckInfo = [&](TObject*, bool& c) {
    asked = true;
    c = true;
  };
  const std::string text(30, 'x');
  box->Prepare("", "m", mtInformation, {mbYes, mbNo, mbCancel}, 0, text);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(box->Checked());
  const TMsgLayout& L = box->Layout();
  TFont font = box->MsgSetting().Font();
  const int tw = TextWidth32(&font, text);
  EXPECT_EQ(L.Width, 15 + 300 + 24 + 12 + 5 + tw + 12 + 16);
  EXPECT_EQ(L.CheckMark, (TRect{21, 154 + 14, 33, 154 + 26}));
  EXPECT_EQ(L.CheckHot.Right, 33 + 6 + tw);
  // The text's own height fits the hot line, centred on the mark.
  EXPECT_GE(L.CheckHot.Height(), TextHeight32(&font, text));
  EXPECT_NEAR(L.CheckHot.Top + L.CheckHot.Bottom, L.CheckMark.Top + L.CheckMark.Bottom, 1);
}
