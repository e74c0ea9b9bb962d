#include <vector>

#include "LayeredFormFixture.h"
#include "platform/ui/Messages.h"
#include "quorui/ControlFixtures.h"
#include "quorui/core/QuorComponents.h"

namespace {

// A non-visual component (a menu, say) that takes F1 and, when told, the wheel.
class KeyTaker : public TQuorNonVisComponent {
 public:
  using TQuorNonVisComponent::TQuorNonVisComponent;
  std::vector<uint16_t> keys;
  int wheels = 0;
  bool takeWheel = false;
  bool DoWithShortCut(TMessage& m) override {
    keys.push_back(uint16_t(m.WParam));
    return m.WParam == VK_F1;
  }
  bool DoWithMouseWhell(TMessage&) override {
    ++wheels;
    return takeWheel;
  }
};

// A parent control whose no-activate drop-down is open (or not).
class DropDownParent : public CountedParent {
 public:
  using CountedParent::CountedParent;
  bool dropped = false;
  int wheels = 0;
  bool DoWithMouseWhell(TMessage&) override {
    ++wheels;
    return true;
  }

 protected:
  bool GetNoActiveDropFormShowing() override { return dropped; }
};

constexpr WPARAM kWheelDown = WPARAM(uint32_t(uint16_t(-120)) << 16);

TEST_F(LayeredFormTest, KeysAndTheWheelReachTheFormsComponentsWithNothingFocused) {
  Make();
  auto* taker = new KeyTaker(form);
  std::vector<uint16_t> formKeys;
  form->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { formKeys.push_back(key); };
  ASSERT_EQ(form->ActiveControl(), nullptr);
  form->Perform(WM_KEYDOWN, VK_F1, 0);
  form->Perform(WM_SYSKEYDOWN, VK_A, 0);
  EXPECT_EQ(taker->keys, (std::vector<uint16_t>{VK_F1, VK_A}));
  EXPECT_EQ(formKeys, std::vector<uint16_t>{VK_A});  // the taken key went no further

  form->Perform(WM_MOUSEWHEEL, kWheelDown, MakeLParam(150, 150));
  EXPECT_EQ(taker->wheels, 1);
}

TEST_F(LayeredFormTest, AFocusedControlGetsOnlyTheKeysAndWheelNobodyTookAndEachIsOfferedOnce) {
  Make(false);
  auto* taker = new KeyTaker(form);
  auto* c = new CountedParent(form);
  c->SetParent(form);
  c->SetBounds(50, 80, 100, 100);
  dd->Loaded();
  form->Show();
  Pump();
  ASSERT_EQ(c->DDForm(), dd);
  form->SetActiveControl(c);
  ASSERT_EQ(form->ActiveControl(), c);
  std::vector<uint16_t> controlKeys;
  c->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { controlKeys.push_back(key); };
  int controlWheels = 0;
  c->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& handled) {
    ++controlWheels;
    handled = true;
  };
  form->Perform(WM_KEYDOWN, VK_F1, 0);
  form->Perform(WM_KEYDOWN, VK_A, 0);
  // The control's own relay does not offer the key a second time.
  EXPECT_EQ(taker->keys, (std::vector<uint16_t>{VK_F1, VK_A}));
  EXPECT_EQ(controlKeys, std::vector<uint16_t>{VK_A});
  // Offered straight to the control (not through the window), the key is still relayed.
  c->Perform(WM_KEYDOWN, VK_F1, 0);
  EXPECT_EQ(taker->keys.size(), 3u);
  EXPECT_EQ(controlKeys, std::vector<uint16_t>{VK_A});

  form->Perform(WM_MOUSEWHEEL, kWheelDown, MakeLParam(150, 150));
  EXPECT_EQ(controlWheels, 1);
  taker->takeWheel = true;
  form->Perform(WM_MOUSEWHEEL, kWheelDown, MakeLParam(150, 150));
  EXPECT_EQ(taker->wheels, 2);
  EXPECT_EQ(controlWheels, 1);
}

TEST_F(LayeredFormTest, TheWheelGoesToAParentControlWhoseDropDownShows) {
  Make();
  auto* closed = new DropDownParent(form);
  auto* open = new DropDownParent(form);
  auto* taker = new KeyTaker(form);
  open->dropped = true;
  form->Perform(WM_MOUSEWHEEL, kWheelDown, MakeLParam(150, 150));
  EXPECT_EQ(closed->wheels, 0);
  EXPECT_EQ(open->wheels, 1);
  EXPECT_EQ(taker->wheels, 0);  // the drop-down took it first, in component order
}

}  // namespace
