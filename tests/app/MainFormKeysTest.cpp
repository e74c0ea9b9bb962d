// The main window with the keyboard alone: the order Tab follows, a task set
// and started without the mouse, and Cancel in reach while it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainFormFixture.h"
#include "platform/window/KeySyms.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/edits/QuorUpDown.h"

namespace {

using Names = std::vector<std::string>;

constexpr uint32_t Space = 0x20;

struct Keys {
  MainFormFixture& f;
  void Tap(uint32_t sym, bool shift = false) {
    if (shift) f.ws.PressKey(keysym::ShiftL);
    f.ws.TapKey(sym);
    if (shift) f.ws.ReleaseKey(keysym::ShiftL);
    f.Pump();
  }
  void Type(std::u32string_view text) {
    f.ws.Type(text);
    f.Pump();
  }
  std::string Focused() const {
    TControl* c = f.form->ActiveControl();
    return c ? c->Name() : "form";
  }
  // Tab (or Shift+Tab) until the focus comes back where it started.
  Names Round(bool back = false) {
    Names seen;
    for (int i = 0; i < 60; ++i) {
      Tap(keysym::Tab, back);
      if (!seen.empty() && Focused() == seen[0]) break;
      seen.push_back(Focused());
    }
    return seen;
  }
};

TEST(MainFormKeys, TabVisitsEveryUsableControlInReadingOrderAndShiftTabGoesBack) {
  MainFormFixture f;
  f.h.controller->RestoreFromSettings();
  f.Show();
  ASSERT_TRUE(f.form->Active());
  Keys k{f};
  // Shut down and Special Time are chosen: each group is one stop, at its
  // choice; the disabled panels of the other triggers are passed over.
  const Names forward = {"btnNews",   "btnsupports",   "RbShutdown",    "img2",    "img1",
                         "ckspecial", "pkspecialdata", "pkspecialtime", "img3",    "ckRules",
                         "ckremind",  "edtTime",       "ckPsw",         "btnstart"};
  EXPECT_EQ(k.Round(), forward);
  // The round ended back at btnNews; Shift+Tab goes the same way backwards.
  EXPECT_EQ(k.Round(true), Names(forward.rbegin(), forward.rend()));
  // The choice of trigger opens its own controls to the keys.
  f.Click(f.form->ckfromnow);
  f.form->RbShutdown->SetFocus();
  const Names fromNow = k.Round();
  EXPECT_NE(std::find(fromNow.begin(), fromNow.end(), "edtfrmh"), fromNow.end());
  EXPECT_NE(std::find(fromNow.begin(), fromNow.end(), "edtfrmm"), fromNow.end());
  EXPECT_EQ(std::find(fromNow.begin(), fromNow.end(), "pkspecialdata"), fromNow.end());
}

TEST(MainFormKeys, LockInAMinuteIsSetAndStartedWithTheKeysAloneAndCancelKeepsTheFocus) {
  MainFormFixture f;
  f.h.controller->RestoreFromSettings();
  f.Show();
  Keys k{f};
  for (int i = 0; i < 3; ++i) k.Tap(keysym::Tab);
  ASSERT_EQ(k.Focused(), "RbShutdown");
  // Up passes round to Close applications, then Lock screen.
  k.Tap(keysym::Up);
  k.Tap(keysym::Up);
  EXPECT_EQ(k.Focused(), "rblock");
  EXPECT_TRUE(f.form->rblock->Checked());
  EXPECT_EQ(f.h.controller->TaskInfo().Action, csLock);
  for (int i = 0; i < 3; ++i) k.Tap(keysym::Tab);
  ASSERT_EQ(k.Focused(), "ckspecial");
  k.Tap(keysym::Down);
  EXPECT_EQ(k.Focused(), "ckfromnow");
  EXPECT_TRUE(f.form->ckfromnow->Checked());
  EXPECT_FALSE(f.form->ckspecial->Checked());
  k.Tap(keysym::Tab);
  ASSERT_EQ(k.Focused(), "edtfrmh");
  k.Type(U"0");
  k.Tap(keysym::Tab);
  ASSERT_EQ(k.Focused(), "edtfrmm");
  k.Type(U"1");
  EXPECT_EQ(f.form->edtfrmh->Text(), "0");
  EXPECT_EQ(f.form->edtfrmm->Text(), "1");
  EXPECT_EQ(f.h.controller->View().FromHour, "0");
  EXPECT_EQ(f.h.controller->View().FromMinute, "1");
  // On to Start, and Space.
  for (int i = 0; i < 12 && k.Focused() != "btnstart"; ++i) k.Tap(keysym::Tab);
  ASSERT_EQ(k.Focused(), "btnstart");
  f.h.Settle();
  k.Tap(Space);
  f.h.Settle();
  ASSERT_TRUE(f.h.armed());
  EXPECT_EQ(f.h.tray.hides, 1);
  EXPECT_EQ(f.h.controller->TaskInfo().Action, csLock);
  EXPECT_EQ(f.h.controller->TaskInfo().IsAt, stFromnow);
  EXPECT_EQ(f.h.controller->TaskInfo().AfterTime, 60);
  // While it runs, Cancel holds the focus and Tab only passes it round the
  // controls that still work (the help buttons open pages, they stay).
  EXPECT_EQ(f.form->ActiveControl(), f.form->btnstart);
  EXPECT_EQ(k.Round(), (Names{"btnNews", "btnsupports", "img2", "img1", "img3", "btnstart"}));
  k.Tap(keysym::Tab, true);
  f.h.box.answer = mrYes;
  ASSERT_EQ(k.Focused(), "btnstart");
  k.Tap(keysym::Return);
  EXPECT_FALSE(f.h.armed());
  EXPECT_EQ(f.h.box.shown.size(), 1u);
}

// Started with the mouse while a control that is then disabled had the
// focus, the task also puts Cancel in front of the keys; once the user moves
// the focus on, the window's updates leave it there.
TEST(MainFormKeys, ARunningTaskFocusesCancelWhenTheControlsAreDisabled) {
  MainFormFixture f;
  f.Show();
  f.form->ckPsw->SetFocus();
  f.Click(f.form->rblock);
  f.Click(f.form->ckfromnow);
  f.h.Length("0", "10");
  f.h.Settle();
  f.Click(f.form->btnstart);
  ASSERT_TRUE(f.h.armed());
  EXPECT_EQ(f.form->ActiveControl(), f.form->btnstart);
  // The focus moved on by hand stays where it was put.
  f.form->btnNews->SetFocus();
  f.h.Settle();
  f.form->ViewChanged(f.h.controller->View());
  EXPECT_EQ(f.form->ActiveControl(), f.form->btnNews);
}

}  // namespace
