/*
 * Shows a drop-down form under a focused owner window and checks that it can be clicked without
 * taking activation or focus, and which messages close it. SetUp focuses a field on the owner, and
 * the tests then compare the active window, the active control and the probes' log with that
 * starting point. Closing hides the drop-down but keeps the object, so it can be shown again. The
 * later tests cover framework controls inside it and the owner's caption.
 */
#include "quorui/forms/QuorNoActiveForm.h"

#include <gtest/gtest.h>

#include "platform/ui/UiFixture.h"
#include "quorui/ControlFixtures.h"
#include "quorui/FakeFormComponent.h"

namespace {

class NoActiveFormTest : public UiTest {
 protected:
  // A focused owner window with an edit-like control, and its drop-down below it.
  void SetUp() override {
    owner = MakeForm("Owner");
    field = new Probe(owner, owner, "Field", {10, 10, 110, 40}, &log);
    field->SetTabStop(true);
    owner->Show();
    owner->SetFocus();
    field->SetFocus();
    Pump();
    drop = new TQuorNoActiveForm(owner);
    drop->SetBounds(110, 150, 120, 80);
    item = new Probe(drop, drop, "Item", {0, 0, 120, 40}, &log);
    item->SetTabStop(true);
  }
  // The probes log into the fixture: they go before it does.
  void TearDown() override { delete owner; }
  // Freeing this one frees the rest: it owns the field and the drop-down, which owns the item.
  TForm* owner = nullptr;
  Probe* field = nullptr;
  TQuorNoActiveForm* drop = nullptr;
  Probe* item = nullptr;
};

TEST_F(NoActiveFormTest, ShownAndClickedItLeavesTheFocusWithTheOwner) {
  ASSERT_EQ(ws.ActiveWindow(), Win(owner));
  EXPECT_FALSE(drop->FormShowing());
  drop->Show();
  Pump();
  EXPECT_TRUE(drop->FormShowing());
  EXPECT_EQ(drop->WindowParent(), owner->Handle());
  EXPECT_EQ(Win(drop)->Kind(), WindowKind::Popup);
  // This answer tells the window system to deliver the click without activating the window.
  EXPECT_EQ(drop->Perform(WM_MOUSEACTIVATE), MA_NOACTIVATE);
  ws.ClickAt({130, 160});
  Pump();
  // The log gives positions within the control: 130 - 110 = 20 and 160 - 150 = 10.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Item:down@20,10"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Item:click"), 1);
  EXPECT_EQ(ws.ActiveWindow(), Win(owner));
  EXPECT_TRUE(owner->Active());
  EXPECT_FALSE(drop->Active());
  EXPECT_EQ(owner->ActiveControl(), field);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Field:blur"), 0);
  EXPECT_TRUE(drop->Visible());
}

TEST_F(NoActiveFormTest, PopupRequestsCloseIt) {
  for (uint32_t msg : {WM_USER + 1, WM_USER + 2, WM_USER + 4}) {
    drop->Show();
    ASSERT_TRUE(drop->FormShowing());
    // Posted, not performed, so the close happens inside the event loop. One form serves all three
    // rounds, which also shows that it can be reopened.
    PostMessage(drop->Handle(), msg, 0, 0);
    Pump();
    EXPECT_FALSE(drop->Visible()) << msg;
    EXPECT_FALSE(drop->FormShowing()) << msg;
  }
}

TEST_F(NoActiveFormTest, ControlPressIgnoredOnceWhenTheOwnerAskedForIt) {
  drop->Show();
  // The flag swallows one press and sets itself back to true, so the second press closes the form.
  // Without it the press that opens the drop-down would close it at once.
  drop->AcceptMouseDown = false;  // the press that opened it
  drop->Perform(WM_USER + 3);
  EXPECT_TRUE(drop->Visible());
  EXPECT_TRUE(drop->AcceptMouseDown);
  drop->Perform(WM_USER + 3);
  EXPECT_FALSE(drop->Visible());
}

TEST_F(NoActiveFormTest, AnotherProgramTakingTheFocusClosesIt) {
  int closes = 0;
  drop->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
  drop->Show();
  Pump();
  // A WParam of 1 says this program is becoming active, which is no reason to close.
  drop->Perform(WM_ACTIVATEAPP, 1);
  EXPECT_TRUE(drop->Visible());
  ws.FocusOtherProgram();
  Pump();
  EXPECT_FALSE(drop->Visible());
  EXPECT_FALSE(drop->FormShowing());
  EXPECT_EQ(closes, 1);
}

TEST_F(NoActiveFormTest, OwnedByAControlItHangsUnderThatControlsForm) {
  auto* d = new TQuorNoActiveForm(field);
  d->SetBounds(0, 0, 50, 50);
  d->Show();
  // The owner is a control without being a form, so the window parent is found through the form
  // the control sits on.
  EXPECT_EQ(d->WindowParent(), owner->Handle());
  EXPECT_EQ(ws.ActiveWindow(), Win(owner));
  d->Perform(WM_USER + 2);
  EXPECT_FALSE(d->Visible());
}

}  // namespace

namespace {

TEST_F(NoActiveFormTest, FrameworkControlInsideTakesNoFocusAndLeavesThePopupOpen) {
  auto* fc = new FakeFormComponent(owner, false);
  MessageRecorder popup;
  // Registers the recorder as the open pop-up, so a message sent to close it ends up in its list.
  fc->MenuShow(popup.Handle());
  auto* ctrl = new CountedParent(drop);
  ctrl->SetParent(drop);
  ctrl->SetBounds(0, 40, 120, 40);
  // Both controls accept focus in principle. What differs is the form they sit on, and that alone
  // must decide.
  ctrl->SetTabStop(true);
  ctrl->SetDDForm(fc);
  int downs = 0;
  ctrl->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
  drop->Show();
  Pump();
  // Point (30, 60) of the drop-down, inside the control, which lies below the item from y = 40.
  ws.ClickAt({110 + 30, 150 + 60});
  Pump();
  EXPECT_EQ(downs, 1);
  EXPECT_NE(drop->ActiveControl(), ctrl);
  EXPECT_EQ(owner->ActiveControl(), field);
  EXPECT_EQ(ws.ActiveWindow(), Win(owner));
  EXPECT_TRUE(popup.received.empty());
  // The same control on the owner window takes the focus and closes the pop-up.
  auto* other = new CountedParent(owner);
  other->SetParent(owner);
  other->SetBounds(150, 10, 100, 40);
  other->SetTabStop(true);
  other->SetDDForm(fc);
  ws.ClickAt({100 + 160, 100 + 20});
  Pump();
  EXPECT_EQ(owner->ActiveControl(), other);
  EXPECT_EQ(popup.Numbers(), std::vector<uint32_t>{WM_POPUP_CTRL_MOUSEDOWN});
}

}  // namespace

namespace {

// An owner window that counts the caption activations it is told about.
class CaptionForm : public TForm {
 public:
  using TForm::TForm;
  // The WParam of each WM_NCACTIVATE in order of arrival: 1 for a caption drawn active, 0 for
  // inactive.
  std::vector<WPARAM> ncActivates;
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_NCACTIVATE) ncActivates.push_back(m.WParam);
    TForm::WndProc(m);
  }
};

TEST_F(NoActiveFormTest, ActivationIsMirroredOnTheOwnersCaption) {
  auto* captioned = new CaptionForm(nullptr);
  auto* d = new TQuorNoActiveForm(captioned);
  d->SetBounds(0, 0, 40, 40);
  d->Show();
  d->Perform(WM_ACTIVATE, WA_ACTIVE);
  d->Perform(WM_ACTIVATE, WA_INACTIVE);
  EXPECT_EQ(captioned->ncActivates, (std::vector<WPARAM>{1, 0}));
  // The drop-down goes first, while its owner still exists. Neither belongs to the fixture's
  // owner, so the test frees both.
  delete d;
  delete captioned;
}

}  // namespace
