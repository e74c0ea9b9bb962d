#include "quorui/core/QuorCaptionHintManager.h"

#include <gtest/gtest.h>

TEST(QuorCaptionHintManager, DefaultTexts) {
  TQuorCaptionHintManager m;
  const TFormBtnHint& h = *m.FormBtnHintSet();
  for (const std::string* s :
       {&h.GetMin(), &h.GetMax(), &h.GetSkin(), &h.GetRestore(), &h.GetClose(), &h.GetMenu()})
    EXPECT_EQ(*s, "");
  const TQuorEditMenuCaptionSet& e = *m.EditCaptionSet();
  EXPECT_EQ(e.Undo, "Undo");
  EXPECT_EQ(e.Cut, "Cut");
  EXPECT_EQ(e.Copy, "Copy");
  EXPECT_EQ(e.Paste, "Paste");
  EXPECT_EQ(e.Delete, "Delete");
  EXPECT_EQ(e.SelAll, "Select All");
  const TQuorBtnCaptionSet& b = *m.BtnCaptionSet();
  const std::pair<const std::string*, const char*> btns[] = {{&b.BtnOk, "Ok"},
                                                             {&b.BtnCancel, "Cancel"},
                                                             {&b.BtnAbort, "Abort"},
                                                             {&b.BtnRetry, "Retry"},
                                                             {&b.BtnYes, "Yes"},
                                                             {&b.BtnNo, "No"},
                                                             {&b.BtnIgnore, "Ignore"},
                                                             {&b.BtnClose, "Close"},
                                                             {&b.BtnAll, "All"},
                                                             {&b.BtnHelp, "Help"},
                                                             {&b.BtnYesToAll, "Yes to All"},
                                                             {&b.BtnNoToAll, "No to All"}};
  for (const auto& [text, expected] : btns) EXPECT_EQ(*text, expected);
}

TEST(QuorCaptionHintManager, HintChangeEventOnlyOnRealChanges) {
  TQuorCaptionHintManager m;
  int events = 0;
  TQuorCaptionHintManager* sender = nullptr;
  m.OnFormBtnHintChange = [&](TQuorCaptionHintManager* s) {
    ++events;
    sender = s;
  };
  m.FormBtnHintSet()->SetClose("");  // already empty
  EXPECT_EQ(events, 0);
  m.FormBtnHintSet()->SetClose("Close");
  m.FormBtnHintSet()->SetClose("Close");
  EXPECT_EQ(events, 1);
  EXPECT_EQ(sender, &m);
  m.FormBtnHintSet()->SetMin("Minimize");
  m.FormBtnHintSet()->SetMenu("Menu");
  EXPECT_EQ(events, 3);
  EXPECT_EQ(m.FormBtnHintSet()->GetClose(), "Close");
  EXPECT_EQ(m.FormBtnHintSet()->GetMin(), "Minimize");
}
