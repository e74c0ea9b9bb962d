#include <gtest/gtest.h>

#include <memory>

#include "ControlTestUtil.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/draw/QuorUITextEffect.h"

namespace {

// A button, a check box and a label sharing one effect, each counting its repaint requests.
struct Users {
  TQuorButton button{nullptr};
  TQuorCheckBox box{nullptr};
  TQuorLabel label{nullptr};
  int buttonPaints = 0, boxPaints = 0, labelPaints = 0;
  explicit Users(TQuorUITextEffect* effect) {
    button.SetCaption("Sleep");
    box.SetCaption("Wake");
    label.SetCaption("Shut down");
    button.SetTxtEffect(effect);
    box.SetTxtEffect(effect);
    label.SetTxtEffect(effect);
    button.OnNeedPaint = [this](TObject*) { ++buttonPaints; };
    box.OnNeedPaint = [this](TObject*) { ++boxPaints; };
    label.OnNeedPaint = [this](TObject*) { ++labelPaints; };
  }
};

}  // namespace

TEST(TextEffectUsers, EveryControlSharingTheEffectRepaintsOncePerChange) {
  TQuorUITextEffect effect;
  int announced = 0;
  effect.OnEffectChange = [&](TQuorUITextEffect*) { ++announced; };
  Users u(&effect);
  effect.SetPathcolor(clRed);
  effect.SetPathcolor(clRed);  // no change, no repaint
  effect.SetBlurStrength(10);
  EXPECT_EQ(u.buttonPaints, 2);
  EXPECT_EQ(u.boxPaints, 2);
  EXPECT_EQ(u.labelPaints, 2);
  EXPECT_EQ(announced, 2) << "the effect's own event still fires";

  // A control that lets the effect go hears no more; picking the same one again adds nothing.
  u.box.SetTxtEffect(nullptr);
  u.label.SetTxtEffect(&effect);
  const int boxBefore = u.boxPaints, labelBefore = u.labelPaints;
  effect.SetShadowColor(clBlack);
  EXPECT_EQ(u.boxPaints, boxBefore);
  EXPECT_EQ(u.labelPaints, labelBefore + 1);
}

TEST(TextEffectUsers, EitherSideMayGoFirst) {
  auto effect = std::make_unique<TQuorUITextEffect>();
  {
    // Users gone before the effect: a change afterwards reaches nobody.
    Users gone(effect.get());
  }
  effect->SetPathcolor(clRed);

  Users u(effect.get());
  TBitmap32 b(100, 30);
  u.label.DrawControlRect(b, b.BoundsRect(), 255);
  EXPECT_EQ(u.label.EffectRenders(), 1);
  // The effect gone first: each user drops it and repaints once, then draws plain.
  effect.reset();
  EXPECT_EQ(u.buttonPaints, 1);
  EXPECT_EQ(u.boxPaints, 1);
  EXPECT_EQ(u.labelPaints, 1);
  EXPECT_EQ(u.button.TxtEffect(), nullptr);
  EXPECT_EQ(u.box.TxtEffect(), nullptr);
  EXPECT_EQ(u.label.TxtEffect(), nullptr);
  u.label.DrawControlRect(b, b.BoundsRect(), 255);
  EXPECT_EQ(u.label.EffectRenders(), 1);
}

// A listener that takes others off while it hears a change or the effect's end.
TEST(TextEffectUsers, ListenersMayRemoveEachOtherWhileHearing) {
  struct Remover : TQuorUITextEffect::Listener {
    TQuorUITextEffect* effect = nullptr;
    Remover* other = nullptr;
    int changes = 0, gone = 0;
    void EffectChanged(TQuorUITextEffect*) override {
      ++changes;
      if (other) effect->RemoveListener(other);
    }
    void EffectGone(TQuorUITextEffect*) override {
      ++gone;
      if (other) effect->RemoveListener(other);
    }
  };
  Remover a, b;
  {
    TQuorUITextEffect effect;
    a.effect = b.effect = &effect;
    b.other = &a;
    effect.AddListener(&b);
    effect.AddListener(&b);  // once only
    effect.AddListener(&a);
    effect.SetPathWidth(5);  // b hears first and takes a off before a hears
    effect.SetPathWidth(6);
    // At the effect's end the last added hears first and takes off the other.
    effect.AddListener(&a);
    a.other = &b;
    b.other = nullptr;
  }
  EXPECT_EQ(a.changes, 0);
  EXPECT_EQ(b.changes, 2);
  EXPECT_EQ(a.gone, 1);
  EXPECT_EQ(b.gone, 0);
}
