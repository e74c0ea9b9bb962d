#include "quorui/core/QuorCaptionHintManager.h"

#include <gtest/gtest.h>

// Every hint has a field of its own: each setter's text comes back from its
// own getter only, and each real change is one event.
TEST(QuorCaptionHintManager, EachHintKeepsItsOwnText) {
  using Setter = void (TFormBtnHint::*)(const std::string&);
  using Getter = const std::string& (TFormBtnHint::*)() const;
  struct Hint {
    const char* text;
    Setter set;
    Getter get;
  };
  // clang-format off
  const Hint hints[] = {
      {"Minimize", &TFormBtnHint::SetMin,     &TFormBtnHint::GetMin},
      {"Maximize", &TFormBtnHint::SetMax,     &TFormBtnHint::GetMax},
      {"Skin",     &TFormBtnHint::SetSkin,    &TFormBtnHint::GetSkin},
      {"Restore",  &TFormBtnHint::SetRestore, &TFormBtnHint::GetRestore},
      {"Close",    &TFormBtnHint::SetClose,   &TFormBtnHint::GetClose},
      {"Menu",     &TFormBtnHint::SetMenu,    &TFormBtnHint::GetMenu},
  };
  // clang-format on
  TQuorCaptionHintManager m;
  int events = 0;
  m.OnFormBtnHintChange = [&](TQuorCaptionHintManager*) { ++events; };
  TFormBtnHint& h = *m.FormBtnHintSet();
  for (const Hint& hint : hints) (h.*hint.set)(hint.text);
  EXPECT_EQ(events, 6);
  for (const Hint& hint : hints) EXPECT_EQ((h.*hint.get)(), hint.text);

  // A hint set without a manager stores its texts and reports to nobody.
  TFormBtnHint alone(nullptr);
  alone.SetClose("Close");
  EXPECT_EQ(alone.GetClose(), "Close");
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
