#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ControlTestUtil.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorLabel.h"

// What the three text controls share: where their caption goes, how they
// treat an ampersand, and how their setters repaint.

namespace {

TBitmap32 Paint(TQuorUIGraphicControl& c) {
  TBitmap32 b = Canvas(c.Width(), c.Height());
  c.DrawControlRect(b, b.BoundsRect(), 255);
  return b;
}

std::unique_ptr<TQuorButton> WhiteButton() {
  auto b = std::make_unique<TQuorButton>(nullptr);
  b->SetColor(clWhite);
  return b;
}

std::unique_ptr<TQuorCheckBox> PlainCheckBox() {
  auto c = std::make_unique<TQuorCheckBox>(nullptr);
  c->UseSvgRes = false;
  return c;
}

struct TextControl {
  const char* name;
  std::function<std::unique_ptr<TQuorUIGraphicControl>()> make;
  std::function<TRect(TQuorUIGraphicControl&)> textRect;
  std::function<bool(TQuorUIGraphicControl&)> cut;
};

const TextControl kControls[] = {
    {"button", [] { return std::unique_ptr<TQuorUIGraphicControl>(WhiteButton()); },
     [](TQuorUIGraphicControl& c) { return static_cast<TQuorButton&>(c).StrRect(); },
     [](TQuorUIGraphicControl& c) { return static_cast<TQuorButton&>(c).CaptionCut(); }},
    {"check box", [] { return std::unique_ptr<TQuorUIGraphicControl>(PlainCheckBox()); },
     [](TQuorUIGraphicControl& c) { return static_cast<TQuorCheckBox&>(c).TextRect(); },
     [](TQuorUIGraphicControl& c) { return static_cast<TQuorCheckBox&>(c).CaptionCut(); }},
    {"label", [] { return std::unique_ptr<TQuorUIGraphicControl>(std::make_unique<TQuorLabel>(nullptr)); },
     [](TQuorUIGraphicControl& c) { return static_cast<TQuorLabel&>(c).CaptionRect(); },
     [](TQuorUIGraphicControl& c) { return static_cast<TQuorLabel&>(c).CaptionCut(); }},
};

}  // namespace

// The caption's rectangle and cut state follow a change at once, before any
// paint, and the paint that follows draws inside that rectangle.
TEST(TextControlLayout, QueriesFollowAChangeWithoutAPaint) {
  for (const TextControl& k : kControls) {
    SCOPED_TRACE(k.name);
    auto c = k.make();
    c->SetBounds(0, 0, 80, 24);
    c->SetCaption("Close applications first");
    Paint(*c);
    const TRect narrow = k.textRect(*c);
    EXPECT_TRUE(k.cut(*c));

    c->SetBounds(0, 0, 400, 24);
    const TRect wide = k.textRect(*c);
    EXPECT_NE(wide, narrow);
    EXPECT_FALSE(k.cut(*c));
    const TBitmap32 b = Paint(*c);
    EXPECT_EQ(k.textRect(*c), wide);
    EXPECT_TRUE(AnyInk(b, wide, kBg));
    // Nothing of the caption right of its rectangle.
    EXPECT_FALSE(AnyInk(b, TRect{wide.Right, 0, 400, 24}, kBg));
  }
}

TEST(TextControlLayout, ButtonStateIsReadWithoutAPaint) {
  auto b = WhiteButton();
  b->SetCaption("Go");
  Paint(*b);
  const TRect rest = b->StrRect();
  Enter(*b);
  EXPECT_EQ(b->BtnStatus(), bsOver);
  Press(*b, 5, 5);
  EXPECT_EQ(b->BtnStatus(), bsDown);
  EXPECT_EQ(b->StrRect(), Shifted(rest, 1, 1)) << "the pressed caption moves one pixel";
  Release(*b, 5, 5);
  b->SetEnabled(false);
  EXPECT_EQ(b->BtnStatus(), bsDisable);
}

// A tab disabled while selected is no longer selected once enabled again,
// whether or not it was painted in between: a press selects it anew.
TEST(TextControlLayout, DisabledTabLosesItsSelectionWithoutAPaint) {
  TestParent p;
  auto a = p.Add<TQuorButton>(0, 0);
  a->SetButtonTab(true);
  int selects = 0;
  a->OnSelect = [&](TObject*) { ++selects; };
  ClickAt(*a, 5, 5);
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(a->BtnStatus(), bsSelect);
  a->SetEnabled(false);
  a->SetEnabled(true);
  EXPECT_NE(a->BtnStatus(), bsSelect);
  ClickAt(*a, 5, 5);
  EXPECT_EQ(selects, 2);
}

// Turning the auto hint on takes a caption that is cut now, painted or not.
TEST(TextControlLayout, AutoHintSeesTheCutWithoutAPaint) {
  auto b = WhiteButton();
  b->SetAutoHint(false);
  b->SetHint("Designer");
  b->SetBounds(0, 0, 60, 24);
  b->SetCaption("Shut down the computer when the download ends");
  b->SetAutoHint(true);
  EXPECT_EQ(b->Hint(), b->Caption());
  b->SetAutoHint(false);
  EXPECT_EQ(b->Hint(), "Designer");
}

// ShowAccelChar on (the default) shows an ampersand as it stands: the caption
// looks like "Save && Exit" drawn with prefixes on. Off, the '&' marks the next
// character instead.
TEST(TextControlCaption, AmpersandShownByDefault) {
  for (const TextControl& k : kControls) {
    SCOPED_TRACE(k.name);
    auto c = k.make();
    c->SetBounds(0, 0, 200, 24);
    if (auto* b = dynamic_cast<TQuorButton*>(c.get())) b->SetAlignment(taLeftJustify);
    auto setAccel = [&](bool on) {
      if (auto* b = dynamic_cast<TQuorButton*>(c.get())) b->SetShowAccelChar(on);
      if (auto* x = dynamic_cast<TQuorCheckBox*>(c.get())) x->SetShowAccelChar(on);
      if (auto* l = dynamic_cast<TQuorLabel*>(c.get())) l->SetShowAccelChar(on);
    };
    c->SetCaption("Save & Exit");
    const TBitmap32 shown = Paint(*c);
    setAccel(false);
    const TBitmap32 marked = Paint(*c);
    c->SetCaption("Save && Exit");
    const TBitmap32 doubled = Paint(*c);
    int differ = 0, differDoubled = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 200; ++x) {
        differ += shown.Pixel(x, y) != marked.Pixel(x, y);
        differDoubled += shown.Pixel(x, y) != doubled.Pixel(x, y);
      }
    EXPECT_GT(differ, 0);
    EXPECT_EQ(differDoubled, 0);
  }
}

// The setters' one rule: a new value repaints once (after re-fitting where the
// size depends on it), the same value does nothing.
TEST(TextControlSetters, MarginRefitsAndRepaintsOnlyOnChange) {
  for (const TextControl& k : kControls) {
    SCOPED_TRACE(k.name);
    auto c = k.make();
    c->SetCaption("Log off");
    c->SetAutoFit(true);
    c->Loaded();
    int repaints = 0;
    c->OnNeedPaint = [&](TObject*) { ++repaints; };
    auto setMargin = [&](int m) {
      if (auto* b = dynamic_cast<TQuorButton*>(c.get())) b->SetMargin(m);
      if (auto* x = dynamic_cast<TQuorCheckBox*>(c.get())) x->SetMargin(m);
      if (auto* l = dynamic_cast<TQuorLabel*>(c.get())) l->SetMargin(m);
    };
    const int width = c->Width();
    setMargin(2);
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(c->Width(), width);
    setMargin(6);
    EXPECT_GT(c->Width(), width);
    const int after = repaints;
    EXPECT_GE(after, 1);
    setMargin(6);
    EXPECT_EQ(repaints, after);
  }
}

// The check box reads its margins back as Round(factor x value), halves to
// even like every scaled size of the framework.
TEST(CheckBoxMargins, ScaledWithHalvesToEven) {
  struct Case {
    double factor;
    int margin, read;
  } cases[] = {{1.0, 2, 2}, {1.25, 2, 2}, {1.25, 6, 8}, {1.5, 3, 4}, {1.5, 5, 8}, {1.75, 2, 4}};
  for (const Case& k : cases) {
    TestWindow win(nullptr, nullptr, k.factor);
    TQuorCheckBox c(nullptr);
    c.SetDDForm(&win.form);
    c.SetMargin(k.margin);
    c.SetMarginTxt(k.margin);
    EXPECT_EQ(c.Margin(), k.read) << k.factor << " x " << k.margin;
    EXPECT_EQ(c.MarginTxt(), k.read) << k.factor << " x " << k.margin;
  }
}
