#include "UiFixture.h"

namespace {

using RoutingTest = UiTest;
using Log = std::vector<std::string>;

// Form at (100, 100); A at (10, 10) 50x50, B at (100, 10) 50x50, client coordinates.
class RouteTest : public UiTest {
 protected:
  RouteTest() {
    form = MakeForm();
    a = new Probe(form, form, "A", {10, 10, 60, 60}, &log);
    b = new Probe(form, form, "B", {100, 10, 150, 60}, &log);
    form->Show();
    Pump();
  }
  void At(int x, int y) {
    ws.AdvanceTime(1000);  // no two presses make a double click unless a test wants one
    ws.MoveMouse({100 + x, 100 + y});
  }
  Log Take() {
    Log out;
    for (auto& e : log)
      if (e.find(":move") == std::string::npos) out.push_back(e);
    log.clear();
    return out;
  }
  TForm* form;
  Probe* a;
  Probe* b;
};

TEST_F(RouteTest, PressDragOffReleaseClicksOnlyOverThePressedControl) {
  struct Case {
    const char* name;
    TPoint releaseAt;
    Log expect;
  };
  const Case cases[] = {
      {"released over A", {30, 30}, {"A:enter", "A:down@10,10", "A:click", "A:up@20,20"}},
      // The capture keeps A: B enters only when it ends.
      {"released over B", {120, 20}, {"A:enter", "A:down@10,10", "A:leave", "A:up@110,10", "B:enter"}},
      {"released outside the window", {400, 20}, {"A:enter", "A:down@10,10", "A:leave", "A:up@390,10"}},
  };
  for (const Case& c : cases) {
    At(250, 150);  // bare form
    Take();
    At(20, 20);
    ws.PressButton(MouseButton::Left);
    EXPECT_EQ(form->CaptureControl(), a) << c.name;
    At(c.releaseAt.X, c.releaseAt.Y);
    ws.ReleaseButton(MouseButton::Left);
    EXPECT_EQ(form->CaptureControl(), nullptr) << c.name;
    Log got = Take();
    EXPECT_EQ(got, c.expect) << c.name;
  }
}

TEST_F(RouteTest, TopmostVisibleEnabledControlGetsThePress) {
  auto* over = new Probe(form, form, "C", {30, 30, 80, 80}, &log);  // overlaps A, created last = on top
  struct Case {
    const char* name;
    std::function<void()> setup;
    const char* expect;
  };
  const Case cases[] = {
      {"topmost", [] {}, "C:down@0,0"},
      {"disabled top", [&] { over->SetEnabled(false); }, "A:down@20,20"},
      {"hidden top", [&] { over->SetEnabled(true), over->Hide(); }, "A:down@20,20"},
      {"sent to back", [&] { over->Show(), over->SendToBack(); }, "A:down@20,20"},
      {"brought to front", [&] { over->BringToFront(); }, "C:down@0,0"},
  };
  for (const Case& c : cases) {
    c.setup();
    At(30, 30);
    Take();
    ws.Click();
    Log got = Take();
    ASSERT_FALSE(got.empty()) << c.name;
    auto down =
        std::find_if(got.begin(), got.end(), [](auto& s) { return s.find(":down") != std::string::npos; });
    ASSERT_NE(down, got.end()) << c.name;
    EXPECT_EQ(*down, c.expect) << c.name;
  }
}

TEST_F(RouteTest, EnterAndLeavePerControlIncludingNestedOnes) {
  auto* panel = new Probe(form, form, "P", {160, 10, 260, 110}, &log);
  auto* inner = new Probe(form, panel, "I", {10, 10, 40, 40}, &log);
  // The panel hears of its child's enter and leave, naming the child.
  std::vector<std::pair<uint32_t, LPARAM>> panelHeard;
  auto old = panel->WindowProc;
  panel->WindowProc = [&, old](TMessage& m) {
    if (m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE) panelHeard.push_back({m.Msg, m.LParam});
    old(m);
  };
  int formEnters = 0;
  form->OnMouseEnter = [&](TObject*) { ++formEnters; };
  At(20, 20);                // A
  At(25, 25);                // still A: nothing new
  At(120, 20);               // B
  At(80, 80);                // bare form
  At(175, 25);               // I inside P
  At(240, 90);               // P
  ws.MoveMouse({900, 900});  // out of the window
  EXPECT_EQ(Take(),
            (Log{"A:enter", "A:leave", "B:enter", "B:leave", "I:enter", "I:leave", "P:enter", "P:leave"}));
  EXPECT_EQ(formEnters, 1);
  const LPARAM i = LPARAM(inner);
  EXPECT_EQ(panelHeard, (std::vector<std::pair<uint32_t, LPARAM>>{
                            {CM_MOUSEENTER, i}, {CM_MOUSELEAVE, i}, {CM_MOUSEENTER, 0}, {CM_MOUSELEAVE, 0}}));
}

TEST_F(RouteTest, DoubleClickAndRightButton) {
  At(20, 20);
  ws.Click();
  ws.Click();
  ws.Click(MouseButton::Right);
  Log got = Take();
  EXPECT_EQ(got, (Log{"A:enter", "A:down@10,10", "A:click", "A:up@10,10", "A:down2@10,10", "A:click",
                      "A:up@10,10", "A:down@10,10", "A:up@10,10"}));
}

TEST_F(RouteTest, WheelGoesToTheFocusedControlThenItsParents) {
  a->SetTabStop(true);
  a->SetFocus();
  At(120, 20);  // over B: the wheel still goes to the focused A
  Take();
  ws.Wheel(1);
  EXPECT_EQ(Take(), (Log{"A:wheel120"}));
  // Unhandled, it goes on to the parent.
  a->handlesWheel = false;
  int formWheel = 0;
  form->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& handled) {
    ++formWheel;
    handled = true;
  };
  ws.Wheel(-1);
  EXPECT_EQ(Take(), (Log{"A:wheel-120"}));
  EXPECT_EQ(formWheel, 1);
}

TEST_F(RouteTest, CursorFollowsTheControlUnderThePointer) {
  a->SetCursor(crIBeam);
  At(20, 20);
  EXPECT_EQ(Win(form)->Cursor(), CursorShape::IBeam);
  At(120, 20);
  EXPECT_EQ(Win(form)->Cursor(), CursorShape::Arrow);
  b->SetCursor(crHandPoint);  // changes under the pointer show at once
  EXPECT_EQ(Win(form)->Cursor(), CursorShape::Hand);
}

TEST_F(RouteTest, DisabledFormIgnoresInputAndControlsSeeNothing) {
  a->SetEnabled(false);
  At(20, 20);
  ws.Click();
  EXPECT_EQ(Take(), Log{});  // the form under A gets it; A nothing
  a->SetEnabled(true);
  form->SetEnabled(false);
  ws.Click();
  EXPECT_EQ(Take(), Log{});
}

TEST_F(RouteTest, FormPaintsItsTreeOnPaintAndPresents) {
  int presents = Win(form)->PresentCount();
  int paintsA = a->paints, paintsB = b->paints;
  a->Invalidate();
  a->Invalidate();  // one paint for both
  EXPECT_EQ(form->DirtyRect(), (TRect{10, 10, 60, 60}));
  Pump();
  EXPECT_EQ(Win(form)->PresentCount(), presents + 1);
  EXPECT_EQ(Win(form)->LastPresentedRect(), (TRect{10, 10, 60, 60}));
  EXPECT_EQ(a->paints, paintsA + 1);
  EXPECT_EQ(b->paints, paintsB);  // outside the dirty part
  const TBitmap32& px = Win(form)->Pixels();
  EXPECT_EQ(px.Pixel(20, 20), Color32(clRed));
  EXPECT_EQ(px.Pixel(80, 80), Color32(clWhite));
  // A form component that takes WM_PAINT over stops the form's own painting.
  auto old = form->WindowProc;
  int taken = 0;
  form->WindowProc = [&, old](TMessage& m) {
    if (m.Msg == WM_PAINT) {
      ++taken;
      return;
    }
    old(m);
  };
  b->Invalidate();
  Pump();
  EXPECT_EQ(taken, 1);
  form->WindowProc = old;
  b->Invalidate();
  form->ValidateRect();  // nothing left to paint
  Pump();
  EXPECT_EQ(Win(form)->PresentCount(), presents + 1);
}

}  // namespace

namespace {

// Paints more than its own area; the canvas must keep it inside.
class Spill : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;

 protected:
  void Paint() override {
    Canvas()->BrushColor = clLime;
    Canvas()->FillRect({-20, -20, 200, 200});
    Canvas()->PenColor = clBlack;
    Canvas()->FrameRect(ClientRect());
  }
};

TEST_F(RouteTest, GraphicControlsPaintClippedToThemselvesAndTheirParents) {
  auto* panel = new Probe(form, form, "P", {160, 100, 260, 160}, &log, clBlue);
  auto* g = new Spill(form);
  g->SetParent(panel);
  g->SetBounds(80, 10, 40, 30);  // sticks out of the panel on the right
  int clicks = 0;
  g->OnClick = [&](TObject*) { ++clicks; };
  Pump();
  const TBitmap32& px = Win(form)->Pixels();
  EXPECT_EQ(px.Pixel(240, 110), Color32(clBlack));  // its frame's top-left corner
  EXPECT_EQ(px.Pixel(250, 120), Color32(clLime));
  EXPECT_EQ(px.Pixel(239, 120), Color32(clBlue));   // left of it: the panel
  EXPECT_EQ(px.Pixel(262, 120), Color32(clWhite));  // right of the panel: the form
  EXPECT_EQ(px.Pixel(250, 105), Color32(clBlue));   // above it
  At(250, 120);
  ws.Click();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
