/*
 * Checks how controls are placed, sized, scaled and given fonts and colours when they or their
 * parent change. Each test puts probes on a form, or on a host control inside it, makes a change
 * and compares the resulting bounds, message counts or properties. Rectangles hold left, top,
 * right, bottom, whereas SetBounds takes left, top, width, height. Steps within a test build on
 * one another, so bounds and counters carry over from earlier calls.
 */
#include "UiFixture.h"

namespace {

using LayoutTest = UiTest;

TEST_F(LayoutTest, MixedAlignWithPadding) {
  TForm* form = MakeForm();
  auto* host = new TCustomControl(form);
  host->SetParent(form);
  host->SetBounds(0, 0, 200, 100);
  host->SetPadding({5, 4, 3, 2});
  struct Row {
    const char* name;
    TAlign align;
    // An aligned control keeps only its thickness from here: "left" starts 20 wide, so it spans 5
    // to 25.
    TRect start;
    TRect expect;
  };
  // Client area less padding: (5, 4) to (197, 98).
  const Row rows[] = {
      {"top1", alTop, {0, 0, 10, 10}, {5, 4, 197, 14}},
      {"top2", alTop, {0, 50, 10, 65}, {5, 14, 197, 29}},
      {"bottom", alBottom, {0, 0, 10, 12}, {5, 86, 197, 98}},
      {"left", alLeft, {0, 0, 20, 10}, {5, 29, 25, 86}},
      {"right", alRight, {0, 0, 30, 10}, {167, 29, 197, 86}},
      {"client", alClient, {0, 0, 1, 1}, {25, 29, 167, 86}},
      {"free", alNone, {40, 40, 50, 50}, {40, 40, 50, 50}},
  };
  std::vector<Probe*> probes;
  for (const Row& r : rows) {
    auto* p = new Probe(form, host, r.name, r.start, &log);
    p->SetAlign(r.align);
    probes.push_back(p);
  }
  for (size_t i = 0; i < probes.size(); ++i)
    EXPECT_EQ(probes[i]->BoundsRect(), rows[i].expect) << rows[i].name;

  // Growing the host lays them out again; a hidden control gives its room away.
  host->SetBounds(0, 0, 300, 150);
  // Right is 300 - 3 padding - 30 for "right" = 267; bottom is 150 - 2 padding - 12 for "bottom" =
  // 136.
  EXPECT_EQ(probes[5]->BoundsRect(), (TRect{25, 29, 267, 136}));
  probes[3]->Hide();
  EXPECT_EQ(probes[5]->BoundsRect(), (TRect{5, 29, 267, 136}));
  // An aligned control stays on its side; moved below its neighbour it goes after it.
  probes[0]->SetBounds(50, 50, 10, 20);
  // Order on a side follows position: top1 asked for 50, below top2 at 14, so top2 takes 4 to 19
  // and top1, now 20 high, follows.
  EXPECT_EQ(probes[1]->BoundsRect(), (TRect{5, 4, 297, 19}));
  EXPECT_EQ(probes[0]->BoundsRect(), (TRect{5, 19, 297, 39}));
}

TEST_F(LayoutTest, WindowedControlsHearOfTheirMovesAndSizes) {
  TForm* form = MakeForm();
  auto* host = new Probe(form, form, "h", {0, 0, 100, 100}, &log);
  auto* child = new Probe(form, host, "c", {0, 0, 100, 20}, &log);
  int moved = 0, sized = 0;
  LPARAM lastSize = 0;
  // The previous handler is captured by value and called last, so the control still processes what
  // is counted.
  auto old = child->WindowProc;
  child->WindowProc = [&, old](TMessage& m) {
    if (m.Msg == WM_WINDOWPOSCHANGED) ++moved;
    if (m.Msg == WM_SIZE) ++sized, lastSize = m.LParam;
    old(m);
  };
  child->SetBounds(5, 5, 100, 20);  // moved only
  child->SetBounds(5, 5, 100, 20);  // nothing
  child->SetAlign(alTop);           // to (0, 0), as wide as the host
  host->SetWidth(150);              // the alignment widens it
  // The two moves and the widening each count here; the repeated bounds send nothing, and only the
  // widening changes the size.
  EXPECT_EQ(moved, 3);
  EXPECT_EQ(sized, 1);
  EXPECT_EQ(lastSize, MakeLParam(150, 20));
}

TEST_F(LayoutTest, AnchorsFollowTheParentsSize) {
  TForm* form = MakeForm();
  auto* host = new TCustomControl(form);
  host->SetParent(form);
  host->SetBounds(0, 0, 200, 100);
  auto* topRight = new Probe(form, host, "tr", {150, 10, 190, 30}, &log);
  topRight->SetAnchors(akTop | akRight);
  auto* stretch = new Probe(form, host, "st", {10, 40, 190, 90}, &log);
  stretch->SetAnchors(akLeft | akTop | akRight | akBottom);
  auto* fixed = new Probe(form, host, "fx", {10, 10, 20, 20}, &log);
  host->SetBounds(0, 0, 260, 120);
  // The host grew by 60 and 20: a right anchor alone shifts the control by 60, while opposite
  // anchors stretch it.
  EXPECT_EQ(topRight->BoundsRect(), (TRect{210, 10, 250, 30}));
  EXPECT_EQ(stretch->BoundsRect(), (TRect{10, 40, 250, 110}));
  EXPECT_EQ(fixed->BoundsRect(), (TRect{10, 10, 20, 20}));
}

TEST_F(LayoutTest, ResizeConstraintsAndScaling) {
  TForm* form = MakeForm();
  int resized = 0;
  auto* p = new Probe(form, form, "p", {10, 10, 50, 30}, &log);
  p->OnResize = [&](TObject*) { ++resized; };
  p->SetBounds(20, 20, 40, 20);  // moved only
  EXPECT_EQ(resized, 0);
  p->SetConstraints({10, 10, 30, 0});
  // Constraints apply at once, cutting the width from 40 to 30, which counts as a resize.
  EXPECT_EQ(p->Width(), 30);
  EXPECT_EQ(resized, 1);
  p->SetWidth(-5);
  EXPECT_EQ(p->Width(), 10);
  EXPECT_EQ(resized, 2);

  // A form written for 96 DPI grows on a 144 DPI screen when first shown.
  ws.SetDpi(144);
  TForm* big = MakeForm("Big");
  TFont f = big->Font();
  f.Height = -12;
  big->SetFont(f);
  auto* c = new Probe(big, big, "c", {10, 20, 110, 40}, &log);
  big->SetClientSize(200, 100);
  big->Show();
  // Everything scales by 144 / 96 = 1.5, so 110 becomes 165.
  EXPECT_EQ(c->BoundsRect(), (TRect{15, 30, 165, 60}));
  EXPECT_EQ(big->ClientWidth(), 300);
  EXPECT_EQ(big->Font().Height, -18);
  // Scaled once only: a second pass over the inherited font would give -27.
  EXPECT_EQ(c->Font().Height, -18);  // ParentFont
  EXPECT_EQ(big->PixelsPerInch(), 144);
}

TEST_F(LayoutTest, ParentFontAndColorReachChildrenWithNotices) {
  TForm* form = MakeForm();
  auto* p = new Probe(form, form, "p", {0, 0, 10, 10}, &log);
  int fontChanges = 0, colorChanges = 0;
  auto old = p->WindowProc;
  p->WindowProc = [&, old](TMessage& m) {
    if (m.Msg == CM_FONTCHANGED) ++fontChanges;
    if (m.Msg == CM_COLORCHANGED) ++colorChanges;
    old(m);
  };
  p->SetParentColor(true);
  EXPECT_EQ(p->Color(), clWhite);
  EXPECT_EQ(colorChanges, 1);
  TFont f = form->Font();
  f.Name = "DejaVu Sans";
  form->SetFont(f);
  form->SetColor(clYellow);
  EXPECT_EQ(p->Font().Name, "DejaVu Sans");
  EXPECT_EQ(p->Color(), clYellow);
  EXPECT_EQ(fontChanges, 1);
  EXPECT_EQ(colorChanges, 2);
  // Its own font ends the inheritance.
  p->SetFont(f);
  // The font just set equalled the inherited one, so the call itself ends the inheritance, not a
  // changed value.
  f.Name = "Other";
  form->SetFont(f);
  EXPECT_EQ(p->Font().Name, "DejaVu Sans");
  EXPECT_FALSE(p->ParentFont());
}

}  // namespace
