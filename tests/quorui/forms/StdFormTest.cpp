// The native-frame form on the headless window system: its frame geometry,
// hit codes, caption, caption buttons, hint, locks, keys and animations.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/TestClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/GraphicControl.h"
#include "platform/ui/Messages.h"
#include "platform/window/headless/HeadlessWindow.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/ControlFixtures.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/core/QuorComponents.h"
#include "quorui/forms/QuorNcHintWnd.h"
#include "quorui/forms/QuorStdCaptionBar.h"
#include "quorui/forms/QuorStdForm.h"
#include "quorui/motion/QuorShowHideStyles.h"

namespace {

using B = TQuorUIFormBtn;

// A plain control that fills itself.
class Swatch : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;

 protected:
  void Paint() override { Canvas()->FillRect(ClientRect()); }
};

// A non-visual component (a menu, say) that takes F1.
class KeyTaker : public TQuorNonVisComponent {
 public:
  using TQuorNonVisComponent::TQuorNonVisComponent;
  bool DoWithShortCut(TMessage& m) override { return m.WParam == VK_F1; }
};

// The support window's frame: border 0, caption 30, a 600 x 400 window at
// (100, 100) laid out for a 600 x 370 client area.
class StdFormTest : public ::testing::Test {
 protected:
  StdFormTest() { ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}}); }
  ~StdFormTest() override {
    Pump();
    EventLoop::Main().ClearQuit();
  }
  void Pump() {
    EventLoop::Main().ClearQuit();
    for (int i = 0; i < 50 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
  }
  TQuorStdForm* Make(bool show = true, TQuorUIFormBtns btns = {B::BbiClose}) {
    form = app.CreateForm<TForm>();
    form->SetPosition(poDesigned);
    form->SetBounds(100, 100, 600, 370);
    form->SetCaption("Support");
    std = new TQuorStdForm(form);
    std->CaptionSet().SetHeight(30);
    std->SetFormBtns(btns);
    std->Loaded();
    if (show) {
      form->Show();
      Pump();
    }
    return std;
  }
  HeadlessWindow* Win() { return static_cast<HeadlessWindow*>(form->PlatformWindow()); }
  // A caption bar holding one red control (windowless unless C says) at
  // (150, 5), 40 x 20.
  template <class C = CountedGraphic>
  std::pair<TQuorStdCaptionBar*, C*> AddCaptionBar() {
    auto* bar = new TQuorStdCaptionBar(form);
    bar->SetParent(form);
    auto* child = new C(form);
    child->SetParent(bar);
    child->SetBounds(150, 5, 40, 20);
    child->SetColor(TColor(0x0000FF));
    return {bar, child};
  }
  void Mouse(uint32_t msg, int x, int y) {
    form->Perform(msg, msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MakeLParam(x, y));
  }

  TestClock clock{EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)};
  HeadlessWindowSystem ws;
  TApplication app{ws};
  TForm* form = nullptr;
  TQuorStdForm* std = nullptr;
};

TEST(StdFormGeometry, BorderWidthsTruncateAboveOne) {
  EXPECT_EQ(StdBorderSize({1, 1, 1, 1}, 1.5), (TRect{1, 1, 1, 1}));
  EXPECT_EQ(StdBorderSize({3, 0, 2, 1}, 1.5), (TRect{4, 0, 3, 1}));
  EXPECT_EQ(StdBorderSize({3, 0, 2, 1}, 1.0), (TRect{3, 0, 2, 1}));
}

TEST_F(StdFormTest, TheClientAreaIsTheWindowLessCaptionAndBorder) {
  Make();
  EXPECT_EQ(form->BoundsRect(), (TRect{100, 100, 700, 500}));  // the caption came on top
  EXPECT_EQ(std->GetWorkRect(), (TRect{0, 30, 600, 400}));
  // An aligned control fills exactly the client area.
  auto* c = new Swatch(form);
  c->SetParent(form);
  c->SetAlign(alClient);
  EXPECT_EQ(c->BoundsRect(), (TRect{0, 30, 600, 400}));
  // A painted border of 2 shrinks it on every side.
  std->BorderSet().Border = {2, 2, 2, 2};
  std->DoCaptionChange();
  EXPECT_EQ(std->GetWorkRect(), (TRect{2, 32, 598, 398}));
  EXPECT_EQ(c->BoundsRect(), (TRect{2, 32, 598, 398}));
}

// Hit codes of the support window, sizeable and not.
TEST_F(StdFormTest, HitCodes) {
  Make();
  ASSERT_EQ(std->CaptionButton(kStdCodeClose)->BtnRect, (TRect{554, 0, 600, 30}));
  struct Case {
    TPoint p;
    LRESULT sizeable, fixed;
  } cases[] = {
      {{300, 200}, HTCLIENT, HTCLIENT},
      {{3, 200}, HTLEFT, HTNOWHERE},      // 3 pixels inside the client edge
      {{597, 200}, HTRIGHT, HTNOWHERE},   //
      {{300, 397}, HTBOTTOM, HTNOWHERE},  //
      {{2, 398}, HTBOTTOMLEFT, HTNOWHERE},
      {{598, 398}, HTBOTTOMRIGHT, HTNOWHERE},
      {{300, 15}, HTCAPTION, HTCAPTION},  // the empty caption moves the window
      {{300, 2}, HTTOP, HTNOWHERE},       // its top band resizes
      {{2, 2}, HTTOPLEFT, HTNOWHERE},
      {{570, 2}, HTTOP, kStdCodeClose},  // the close button's top 5 pixels
      {{598, 2}, HTTOPRIGHT, kStdCodeClose},
      {{598, 20}, HTRIGHT, kStdCodeClose},
      {{570, 20}, kStdCodeClose, kStdCodeClose},
  };
  for (bool sizeable : {true, false}) {
    std->SetSizeAble(sizeable);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (sizeable ? "sizeable " : "fixed ") << c.p.X << "," << c.p.Y);
      EXPECT_EQ(std->HitTest(c.p), sizeable ? c.sizeable : c.fixed);
    }
  }
  // The title answers as the caption; full screen the caption answers nowhere.
  std->SetSizeAble(true);
  const TRect title = std->TitleRect();
  ASSERT_FALSE(title.IsEmpty());
  EXPECT_EQ(std->CaptionCodeAt({title.Left + 2, title.Top + 2}), kStdCodeTitle);
  EXPECT_EQ(std->HitTest({title.Left + 2, title.Top + 2}), HTCAPTION);
}

TEST_F(StdFormTest, ScaledAt144Dpi) {
  ws.SetDpi(144);
  form = app.CreateForm<TForm>();
  form->SetBounds(0, 0, 600, 370);
  std = new TQuorStdForm(form);
  std->CaptionSet().SetHeight(30);
  std->BorderSet().Border = {1, 1, 1, 1};
  std->FixSize.MinWidth = 301;
  std->Loaded();
  EXPECT_EQ(std->Dfactor, 1.5);
  EXPECT_EQ(std->BorderSet().GetBorderSize(), (TRect{1, 1, 1, 1}));  // Trunc(1.5)
  EXPECT_EQ(std->CaptionSet().Height(), 45);                         // Round(45)
  EXPECT_EQ(std->MinTrackSize().cx, 451);                            // Trunc(451.5)
  EXPECT_EQ(std->MaxTrackSize(), (TSize{1920, 1040}));               // the work area when unset
  // Shown, the form takes the screen's scale: the caption keeps its scaled height.
  form->Show();
  Pump();
  EXPECT_EQ(form->Width(), 900);
  EXPECT_EQ(form->Height(), 600);  // (370 + 30) x 1.5
  EXPECT_EQ(std->GetWorkRect(), (TRect{1, 46, 899, 599}));
  EXPECT_EQ(form->Padding().Top, 46);
}

TEST_F(StdFormTest, OnlyACloseButtonSitsAtTheRightEdge) {
  Make();
  auto* close = std->CaptionButton(kStdCodeClose);
  EXPECT_EQ(close->BtnRect, (TRect{554, 0, 600, 30}));
  EXPECT_EQ(close->BtnStateCount, 4);
  EXPECT_EQ(std->CaptionBtnLeft(), 554);
  for (int code : {kStdCodeSkin, kStdCodeMenu, kStdCodeMin, kStdCodeMax, kStdCodeRestore})
    EXPECT_FALSE(std->CaptionButton(code)->Visible) << code;
  // With the three default buttons and a margin, restored: close, maximise, minimise.
  std->SetFormBtns({B::BbiClose, B::BbiMinimize, B::BbiMaximize});
  std->BtnConfig().SetMargin(2);
  std->RePaintForm();
  Pump();
  EXPECT_EQ(std->CaptionButton(kStdCodeMax)->BtnRect, (TRect{506, 0, 552, 30}));
  EXPECT_FALSE(std->CaptionButton(kStdCodeRestore)->Visible);
  EXPECT_EQ(std->CaptionButton(kStdCodeMin)->BtnRect, (TRect{458, 0, 504, 30}));
  EXPECT_EQ(std->CaptionBtnLeft(), 456);
}

TEST_F(StdFormTest, ACaptionButtonActsOnlyWhenReleasedOverItself) {
  Make();
  int closes = 0;
  form->OnClose = [&](TObject*, TCloseAction& a) {
    ++closes;
    a = caNone;
  };
  const TRect title = std->TitleRect();
  // Pressed on close, released on the title: nothing.
  Mouse(WM_LBUTTONDOWN, 570, 15);
  EXPECT_EQ(std->DownCode(), kStdCodeClose);
  Mouse(WM_MOUSEMOVE, title.Left + 2, 15);
  Mouse(WM_LBUTTONUP, title.Left + 2, 15);
  Pump();
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(std->DownCode(), -1);
  // Pressed and released on close: closed once.
  Mouse(WM_LBUTTONDOWN, 570, 15);
  Mouse(WM_LBUTTONUP, 570, 15);
  Pump();
  EXPECT_EQ(closes, 1);
  // A disabled close button does nothing.
  std->CaptionButton(kStdCodeClose)->Enabled = false;
  Mouse(WM_LBUTTONDOWN, 570, 15);
  Mouse(WM_LBUTTONUP, 570, 15);
  Pump();
  EXPECT_EQ(closes, 1);
}

TEST_F(StdFormTest, AnOverLongTitleIsCutAndHintedOnTheTestClock) {
  Make(false);
  const std::string longTitle(120, 'W');
  std->SetCaption(longTitle);
  form->Show();
  Pump();
  const TRect title = std->TitleRect();
  EXPECT_EQ(title.Right, std->CaptionBtnLeft());
  EXPECT_TRUE(std->TitleHintEnabled());
  Mouse(WM_MOUSEMOVE, title.Left + 10, 15);
  ASSERT_NE(std->HintWnd(), nullptr);
  EXPECT_TRUE(std->HintWnd()->Pending());
  clock.Advance(499);
  EXPECT_FALSE(std->HintWnd()->Visible());
  clock.Advance(1);
  EXPECT_TRUE(std->HintWnd()->Visible());
  EXPECT_EQ(std->HintWnd()->Caption(), longTitle);
  // Anchored under the title's middle, not at the window's corner.
  const TRect box = std->HintWnd()->BoundsRect();
  EXPECT_NEAR((box.Left + box.Right) / 2, 100 + (title.Left + title.Right) / 2, 1);
  EXPECT_EQ(box.Top, 100 + title.Bottom);
  clock.Advance(1499);
  EXPECT_TRUE(std->HintWnd()->Visible());
  clock.Advance(1);  // 2000 ms after the move
  EXPECT_FALSE(std->HintWnd()->Visible());
  // A title that fits shows no hint.
  std->SetCaption("Support");
  Pump();
  EXPECT_FALSE(std->TitleHintEnabled());
}

TEST_F(StdFormTest, ButtonHintsComeFromTheManager) {
  Make(false);
  auto* hints = new TQuorCaptionHintManager(form);
  hints->FormBtnHintSet()->SetClose("Close it");
  std->SetCaptionHintManager(hints);
  form->Show();
  Pump();
  Mouse(WM_MOUSEMOVE, 570, 20);
  EXPECT_EQ(std->HoverCode(), kStdCodeClose);
  clock.Advance(500);
  ASSERT_TRUE(std->HintWnd()->Visible());
  EXPECT_EQ(std->HintWnd()->Caption(), "Close it");
  EXPECT_EQ(std->HintWnd()->BoundsRect().Top, 100 + 30);
  // Leaving the window hides it.
  form->Perform(WM_MOUSELEAVE);
  EXPECT_FALSE(std->HintWnd()->Visible());
  EXPECT_EQ(std->HoverCode(), -1);
}

TEST_F(StdFormTest, NestedLocksHoldThePaintUntilTheLast) {
  Make();
  const int before = Win()->PresentCount();
  std->Lock();
  std->Lock();
  std->RePaintForm();
  Pump();
  EXPECT_EQ(Win()->PresentCount(), before);
  std->UnLock();
  EXPECT_TRUE(std->GetIsLock());
  Pump();
  EXPECT_EQ(Win()->PresentCount(), before);
  std->UnLock();
  Pump();
  EXPECT_EQ(Win()->PresentCount(), before + 1);
  std->UnLock();  // unpaired: no harm
  EXPECT_FALSE(std->GetIsLock());
}

TEST_F(StdFormTest, TheFrameIsPaintedAndKeptBetweenPaints) {
  Make();
  std->BorderSet().Border = {1, 1, 1, 1};
  std->DoCaptionChange();
  Pump();
  const TBitmap32& px = Win()->Pixels();
  EXPECT_EQ(px.Pixel(0, 200), 0xFFC0C0C0u);    // the border
  EXPECT_EQ(px.Pixel(599, 200), 0xFFC0C0C0u);  //
  EXPECT_EQ(px.Pixel(300, 399), 0xFFC0C0C0u);  //
  EXPECT_EQ(px.Pixel(300, 200), 0xFFFFFFFFu);  // the client background, white without a manager
  // A client area repaint leaves the frame's bitmap as it was.
  const int nc = std->NcPaints();
  form->InvalidateRect({100, 100, 200, 200});
  Pump();
  EXPECT_EQ(std->NcPaints(), nc);
}

TEST_F(StdFormTest, AShortcutTakenByAMenuGoesNoFurther) {
  Make();
  new KeyTaker(form);
  std::vector<uint16_t> formKeys;
  form->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { formKeys.push_back(key); };
  form->Perform(WM_KEYDOWN, VK_F1, 0);
  form->Perform(WM_KEYDOWN, VK_A, 0);
  EXPECT_EQ(formKeys, std::vector<uint16_t>{VK_A});
}

TEST_F(StdFormTest, TheShakeEndsWhereItStarted) {
  Make();
  std::vector<int> lefts;
  form->OnResize = nullptr;
  std->Shake();
  ASSERT_TRUE(std->Shaking());
  for (int i = 0; i < 100 && std->Shaking(); ++i) {
    std->ShakeAnimation()->ProcessTick(0.01f);
    lefts.push_back(form->Left());
  }
  EXPECT_FALSE(std->Shaking());
  EXPECT_EQ(form->Left(), 100);
  EXPECT_EQ(*std::min_element(lefts.begin(), lefts.end()), 98);
}

// Every style shows and hides through the shared renderer, and a hidden form
// shown again is a plain window again.
TEST_F(StdFormTest, EachStyleRunsAndLeavesTheWindowWhole) {
  Make();
  for (int s = 1; s < kQuorFormShowStyleCount; ++s) {
    SCOPED_TRACE(s);
    std->HideStyle = TQuorFormShowStyle(s);
    std->StartHideAnimation(false);
    ASSERT_TRUE(std->Layered());
    EXPECT_EQ(std->SnapShot().Width(), 600);
    const int presents = Win()->PresentCount();
    int frames = 0;
    while (std->ShowHideAnimation().Running() && frames < 1000) {
      if (auto* a = std->ShowHideAlphaAnimation(); a && a->Running()) a->ProcessTick(0.01f);
      std->ShowHideAnimation().ProcessTick(0.01f);
      ++frames;
    }
    EXPECT_GT(Win()->PresentCount(), presents);
    EXPECT_FALSE(std->Layered());
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(form->BoundsRect(), (TRect{100, 100, 700, 500}));
    form->Show();
    Pump();
    EXPECT_EQ(Win()->Pixels().Pixel(300, 200), 0xFFFFFFFFu);
  }
}

// A control filling the client area leaves the 5-pixel band to the frame: a
// press there resizes the window, one further in reaches the control; a form
// that is not sizeable neither resizes nor moves from the band.
TEST_F(StdFormTest, TheResizeBandOverAControlResizesTheWindow) {
  Make();
  auto* panel = new CountedParent(form);
  panel->SetParent(form);
  panel->SetAlign(alClient);
  std->InitFrame(form);
  int downs = 0;
  panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
  // In the band on the right edge, dragged 40 pixels right.
  ws.MoveMouse({100 + 598, 100 + 200});
  ws.PressButton(MouseButton::Left);
  ws.MoveMouse({100 + 638, 100 + 200});
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_EQ(form->Width(), 640);
  EXPECT_EQ(downs, 0);
  EXPECT_EQ(panel->Width(), 640);
  // Further in: the control's.
  ws.ClickAt({100 + 300, 100 + 200});
  Pump();
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(form->Width(), 640);
  // Not sizeable: the band belongs to the control, and nothing resizes or moves.
  std->SetSizeAble(false);
  ws.MoveMouse({100 + 638, 100 + 200});
  ws.PressButton(MouseButton::Left);
  ws.MoveMouse({100 + 678, 100 + 240});
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_EQ(form->BoundsRect(), (TRect{100, 100, 740, 500}));
}

TEST_F(StdFormTest, ACaptionDragMovesAndAFullScreenFormStays) {
  Make();
  ws.MoveMouse({100 + 300, 100 + 15});
  ws.PressButton(MouseButton::Left);
  ws.MoveMouse({100 + 350, 100 + 45});
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  EXPECT_EQ(form->BoundsRect(), (TRect{150, 130, 750, 530}));
  // Full screen: the whole monitor; the caption no longer moves it and the
  // close button closes at once even with a hide style.
  std->SetFullScreen(true);
  Pump();
  EXPECT_EQ(form->BoundsRect(), (TRect{0, 0, 1920, 1080}));
  EXPECT_EQ(std->HitTest({300, 15}), HTNOWHERE);
  int closes = 0;
  form->OnClose = [&](TObject*, TCloseAction& a) {
    ++closes;
    a = caNone;
  };
  std->HideStyle = TQuorFormShowStyle::FfsFade;
  const TRect close = std->CaptionButton(kStdCodeClose)->BtnRect;
  Mouse(WM_LBUTTONDOWN, close.Left + 20, 20);
  Mouse(WM_LBUTTONUP, close.Left + 20, 20);
  Pump();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(std->Layered());
  std->SetFullScreen(false);
  Pump();
  EXPECT_EQ(form->BoundsRect(), (TRect{150, 130, 750, 530}));
}

// Maximised: the restore record shows instead of the maximise one, no border
// is painted and the restore button restores.
TEST_F(StdFormTest, MaximisedTheRestoreButtonTakesTheMaximiseOnesPlace) {
  Make(true, {B::BbiClose, B::BbiMaximize});
  std->BorderSet().Border = {2, 2, 2, 2};
  std->DoCaptionChange();
  Pump();
  EXPECT_TRUE(std->CaptionButton(kStdCodeMax)->Visible);
  EXPECT_FALSE(std->CaptionButton(kStdCodeRestore)->Visible);
  const TRect max = std->CaptionButton(kStdCodeMax)->BtnRect;
  Mouse(WM_LBUTTONDOWN, max.Left + 10, max.Top + 10);
  Mouse(WM_LBUTTONUP, max.Left + 10, max.Top + 10);
  Pump();
  ASSERT_TRUE(std->Maximised());
  EXPECT_FALSE(std->CaptionButton(kStdCodeMax)->Visible);
  EXPECT_TRUE(std->CaptionButton(kStdCodeRestore)->Visible);
  EXPECT_EQ(std->GetWorkRect().Left, 0);         // no border while maximised
  EXPECT_EQ(std->HitTest({2, 200}), HTNOWHERE);  // no resize band: the press is the client area's
  const TRect restore = std->CaptionButton(kStdCodeRestore)->BtnRect;
  Mouse(WM_LBUTTONDOWN, restore.Left + 10, restore.Top + 10);
  Mouse(WM_LBUTTONUP, restore.Left + 10, restore.Top + 10);
  Pump();
  EXPECT_FALSE(std->Maximised());
  EXPECT_EQ(form->BoundsRect(), (TRect{100, 100, 700, 500}));
}

TEST_F(StdFormTest, AShowStyleAnimatesTheFirstShowFromASnapshot) {
  Make(false);
  std->ShowStyle = TQuorFormShowStyle::FfsZoom;
  form->Show();
  Pump();
  ASSERT_TRUE(std->ShowHideAnimation().Running());
  EXPECT_TRUE(std->Layered());
  EXPECT_EQ(std->SnapShot().Pixel(300, 200), 0xFFFFFFFFu);
  const int ncPaints = std->NcPaints();
  // A second request while it runs does nothing.
  std->StartShowAnimation();
  EXPECT_EQ(std->NcPaints(), ncPaints);
  while (std->ShowHideAnimation().Running()) {
    if (auto* a = std->ShowHideAlphaAnimation(); a && a->Running()) a->ProcessTick(0.01f);
    std->ShowHideAnimation().ProcessTick(0.01f);
  }
  Pump();
  EXPECT_FALSE(std->Layered());
  EXPECT_EQ(Win()->Pixels().Pixel(300, 200), 0xFFFFFFFFu);
  EXPECT_EQ(form->BoundsRect(), (TRect{100, 100, 700, 500}));
}

// The caption bar's children live in the caption: drawn there, hovered and
// pressed through the bar.
TEST_F(StdFormTest, TheCaptionBarRoutesTheMouseToItsChildren) {
  Make(false);
  auto [bar, child] = AddCaptionBar();
  int downs = 0, ups = 0;
  child->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
  child->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
  std->SetCaptionBar(bar);
  form->Show();
  Pump();
  EXPECT_FALSE(bar->Visible());
  EXPECT_EQ(bar->BoundsRect(), (TRect{0, 0, 554, 30}));
  EXPECT_EQ(Win()->Pixels().Pixel(170, 15), 0xFFFF0000u);  // drawn into the caption
  Mouse(WM_MOUSEMOVE, 170, 15);
  Mouse(WM_LBUTTONDOWN, 170, 15);
  Mouse(WM_LBUTTONUP, 170, 15);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  // Elsewhere on the caption the window moves as before.
  EXPECT_EQ(std->HitTest({300, 15}), HTCAPTION);
}

// A child of the caption bar has no window: when its look changes after the
// caption was painted, its repaint request goes through the bar, which paints
// the caption again at once (no hover needed).
TEST_F(StdFormTest, ACaptionBarChildThatChangesIsPaintedAgainThroughTheBar) {
  Make(false);
  auto [bar, child] = AddCaptionBar<CountedParent>();
  std->SetCaptionBar(bar);
  form->Show();
  Pump();
  ASSERT_EQ(Win()->Pixels().Pixel(170, 15), 0xFFFF0000u);
  const int ncPaints = std->NcPaints();
  child->SetColor(TColor(0xFF0000));  // blue
  Pump();
  EXPECT_EQ(Win()->Pixels().Pixel(170, 15), 0xFF0000FFu);
  EXPECT_GT(std->NcPaints(), ncPaints);
  // Its hints go through the caption's hint, not a window of its own.
  ASSERT_TRUE(child->OnVirtualHint);
  child->OnVirtualHint(child, "ignored");
  // The bar's own buffer holds the child over the picture under it.
  ASSERT_FALSE(bar->Buffer().Empty());
  EXPECT_EQ(bar->Buffer().Pixel(170, 15), 0xFF0000FFu);
  // While the bar holds its updates a request paints nothing.
  bar->BeginUpdate();
  const int held = std->NcPaints();
  child->NeedPaintEvent()(child);
  Pump();
  EXPECT_EQ(std->NcPaints(), held);
  bar->EndUpdate();
}

// The desktop's scale changes while the form shows: the factor, the caption
// and the client area follow once, and the handler hears of it once.
TEST_F(StdFormTest, ADpiChangeRescalesTheFrame) {
  Make();
  int told = 0;
  std->OnDpiChange = [&](TObject*) { ++told; };
  ws.ChangeDpi(144);
  Pump();
  EXPECT_EQ(std->Dfactor, 1.5);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(std->CaptionSet().Height(), 45);
  EXPECT_EQ(std->GetWorkRect().Top, 45);
  EXPECT_EQ(form->Padding().Top, 45);
  EXPECT_EQ(std->CaptionButton(kStdCodeClose)->BtnRect.Height(), 45);
  ws.ChangeDpi(144);  // the same scale again: nothing
  Pump();
  EXPECT_EQ(told, 1);
}

}  // namespace
