/*
 * Checks what the layered form paints into its bitmap and how much of it goes to the headless
 * window. The form bitmap holds plain alpha and the window holds premultiplied pixels, so a colour
 * expected in the window goes through Premultiply(). Changes to controls are posted and drawn in
 * Pump(), while RePaintForm() has painted the bitmap by the time it returns. FullPresents() and
 * DirtyPresents() tell a repaint of the whole window from one of parts, so tests note them before
 * a change and compare afterwards. Mouse positions are on the screen, which adds the form's (100,
 * 100) to a point in the window.
 */
#include "LayeredFormFixture.h"
#include "ScreenshotFile.h"

namespace {
uint8_t AlphaAt(TBitmap32& b, int x, int y) {
  return AlphaComponent(b.Pixel(x, y));
}
}  // namespace

TEST_F(LayeredFormTest, PlainFormIsWhiteInsideAGraduatedShadow) {
  Make();
  TBitmap32& b = dd->FormBmp();
  ASSERT_EQ(b.Width(), 400);
  EXPECT_EQ(b.Pixel(200, 150), clWhite32);
  EXPECT_LT(AlphaAt(b, 0, 0), 8);
  // Below any alpha, so a first value of 0 passes.
  int last = -1;
  for (int x = 0; x < 8; ++x) {
    int a = AlphaAt(b, x, 150);
    // Neighbours may be equal; the check after the loop makes sure that the alpha rises over the
    // band as a whole.
    EXPECT_GE(a, last) << "x=" << x;
    EXPECT_LT(a, 255) << "x=" << x;
    last = a;
  }
  EXPECT_GT(last, AlphaAt(b, 0, 150));
  // The first column of the body: the shadow covers x = 0 to 7.
  EXPECT_EQ(AlphaAt(b, 8, 150), 255);
  // One full present of the whole window, nothing else.
  EXPECT_EQ(dd->FullPresents(), 1);
  EXPECT_EQ(Win()->Pixels().Width(), 400);
}

TEST_F(LayeredFormTest, ShadowScalesWithTheDpi) {
  ws.SetDpi(144);
  Make();
  // 8 pixels at 96 DPI become 8 * 144 / 96 = 12, and the close button's 46 become 69 in the same
  // way.
  EXPECT_EQ(dd->Shadow(), (TRect{12, 12, 12, 12}));
  EXPECT_LT(AlphaAt(dd->FormBmp(), 11, 150), 255);
  EXPECT_EQ(AlphaAt(dd->FormBmp(), 12, 150), 255);
  EXPECT_EQ(dd->CaptionButton(TQuorUIFormBtn::BbiClose)->Width(), 69);
}

TEST_F(LayeredFormTest, WithoutACompositorTheShadowBandIsDropped) {
  ws.SetCompositorActive(false);
  Make();
  dd->SetRoundValue(6);
  EXPECT_EQ(dd->Shadow(), (TRect{}));
  // The 6 set above reads back as 0: without a compositor the corners stay square, and the body is
  // opaque out to the window's corner pixels.
  EXPECT_EQ(dd->RoundValue(), 0);
  EXPECT_EQ(dd->FormBmp().Pixel(0, 0), clWhite32);
  EXPECT_EQ(dd->FormBmp().Pixel(399, 299), clWhite32);
}

TEST_F(LayeredFormTest, CaptionButtonsLineUpFromTheRight) {
  Make(false);
  // The order in this set does not place the buttons: the menu button is named before minimize but
  // ends up to the left of it.
  dd->SetFormBtns({TQuorUIFormBtn::BbiClose, TQuorUIFormBtn::BbiMenu, TQuorUIFormBtn::BbiMinimize});
  dd->Loaded();
  form->Show();
  Pump();
  struct {
    TQuorUIFormBtn type;
    int left;
  } cases[] = {
      {TQuorUIFormBtn::BbiClose, 348}, {TQuorUIFormBtn::BbiMinimize, 298}, {TQuorUIFormBtn::BbiMenu, 248}};
  for (auto c : cases) {
    TQuorCaptionBtn* b = dd->CaptionButton(c.type);
    ASSERT_NE(b, nullptr);
    // Each button is 46 wide with a gap of 4, so the left edges are 50 apart: 348, 298, 248.
    EXPECT_EQ(b->BoundsRect(), (TRect{c.left, 8, c.left + 46, 38})) << int(c.type);
  }
  // A button left out of the set is not created at all.
  EXPECT_EQ(dd->CaptionButton(TQuorUIFormBtn::BbiMaximize), nullptr);
  // The close glyph is drawn: the button's area is not plain white.
  bool inked = false;
  for (int y = 8; y < 38 && !inked; ++y)
    for (int x = 348; x < 394; ++x) inked |= dd->FormBmp().Pixel(x, y) != clWhite32;
  EXPECT_TRUE(inked);
}

TEST_F(LayeredFormTest, AMovedControlLeavesTheBackgroundAndPresentsBothPlaces) {
  Make(false);
  auto* swatch = new Swatch(form, form, {50, 60, 90, 100}, clRed);
  dd->Loaded();
  form->Show();
  Pump();
  ASSERT_EQ(dd->FormBmp().Pixel(60, 70), Color32(clRed));
  int full = dd->FullPresents(), dirty = dd->DirtyPresents();
  swatch->SetBounds(150, 160, 40, 40);
  Pump();
  EXPECT_EQ(dd->FullPresents(), full);
  EXPECT_EQ(dd->DirtyPresents(), dirty + 1);
  // The smallest rectangle around the old place {50, 60, 90, 100} and the new one {150, 160, 190,
  // 200}.
  EXPECT_EQ(Win()->LastPresentedRect(), (TRect{50, 60, 190, 200}));
  // A copy, because the full repaint below draws into the same bitmap.
  TBitmap32 afterDirty = dd->FormBmp();
  // A full repaint gives the same picture, pixel for pixel.
  dd->RePaintForm();
  ASSERT_EQ(afterDirty.Width(), dd->FormBmp().Width());
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      ASSERT_EQ(afterDirty.Pixel(x, y), dd->FormBmp().Pixel(x, y)) << x << "," << y;
  EXPECT_EQ(afterDirty.Pixel(60, 70), clWhite32);
  EXPECT_EQ(Win()->Pixels().Pixel(160, 170), Premultiply(Color32(clRed)));
}

TEST_F(LayeredFormTest, NothingIsPresentedWhileLocked) {
  Make(false);
  auto* swatch = new Swatch(form, form, {50, 60, 90, 100}, clRed);
  dd->Loaded();
  form->Show();
  Pump();
  int presents = Win()->PresentCount();
  dd->Lock();
  swatch->SetColor(clBlue);
  swatch->Invalidate();
  // The posted repaint is handled while the lock holds, so it must end without a present.
  Pump();
  dd->RePaintForm();
  Pump();
  EXPECT_EQ(Win()->PresentCount(), presents);
  dd->UnLock();
  dd->UnLock();  // one too many: the count stays at 0
  EXPECT_FALSE(dd->IsLock());
  dd->RePaintForm();
  Pump();
  // One present for the unlocking and the repaint together; it carries the blue that was set under
  // the lock.
  EXPECT_EQ(Win()->PresentCount(), presents + 1);
  EXPECT_EQ(Win()->Pixels().Pixel(60, 70), Premultiply(Color32(clBlue)));
}

TEST_F(LayeredFormTest, BlurReachesTheScreenButNeverTheFormBitmap) {
  Make(false);
  new Swatch(form, form, {50, 60, 90, 100}, clRed);
  dd->Loaded();
  form->Show();
  Pump();
  // Copied so that the form bitmap can be compared with its state before the blur.
  TBitmap32 sharp = dd->FormBmp();
  dd->SetBlur(5);
  dd->RefreshDirectForm();
  Pump();
  EXPECT_EQ(dd->FormBmp().Pixel(50, 60), sharp.Pixel(50, 60));
  // (50, 60) is the swatch's corner, where red meets white, so blurring has to change it. Inside
  // an even area the blurred colour could be the same as the sharp one.
  EXPECT_NE(Win()->Pixels().Pixel(50, 60), Premultiply(sharp.Pixel(50, 60)));
  // No RefreshDirectForm() this time: turning the blur off has to bring the sharp picture back to
  // the window by itself.
  dd->SetBlur(0);
  Pump();
  EXPECT_EQ(Win()->Pixels().Pixel(50, 60), Premultiply(sharp.Pixel(50, 60)));
}

TEST_F(LayeredFormTest, HoveringAndClickingTheCloseButton) {
  Make();
  int closeClicks = 0, closes = 0;
  dd->OnBtnCloseClick = [&](TObject*) { ++closeClicks; };
  form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
  TQuorCaptionBtn* close = dd->CaptionButton(TQuorUIFormBtn::BbiClose);
  // Taken before the mouse moves, since the hovered look is only compared with this one.
  TColor32 before = Win()->Pixels().Pixel(370, 20);
  ws.MoveMouse({100 + 370, 100 + 20});
  Pump();
  EXPECT_TRUE(close->Hovered());
  EXPECT_NE(Win()->Pixels().Pixel(370, 20), before);
  // Hovering sends the button's rectangle alone, not the whole caption.
  EXPECT_EQ(Win()->LastPresentedRect(), close->BoundsRect());
  ws.Click();
  Pump();
  // One click raises both events, once each: the button's own and the form's OnClose.
  EXPECT_EQ(closeClicks, 1);
  EXPECT_EQ(closes, 1);
}

TEST_F(LayeredFormTest, ASkinnedFormDrawsItsFrameButtonsAndLogoFromTheSkin) {
  Make(false);
  TQuorSkinManager* skins = Skin();
  dd->SetFormBtns({TQuorUIFormBtn::BbiClose, TQuorUIFormBtn::BbiMaximize, TQuorUIFormBtn::BbiMinimize,
                   TQuorUIFormBtn::BbiMenu});
  dd->SetCaption("Slumbra");
  dd->Loaded();
  form->Show();
  Pump();
  TBitmap32& b = dd->FormBmp();
  EXPECT_EQ(dd->Shadow(), (TRect{8, 8, 8, 8}));
  EXPECT_GT(AlphaAt(b, 3, 150), 0);  // the skin's own shadow rings
  // Between 0 and 64: the shadow is there at x = 3 but still faint.
  EXPECT_LT(AlphaAt(b, 3, 150), 64);
  EXPECT_EQ(b.Pixel(200, 20), Color32(0x2B, 0x57, 0x97));  // the caption band, from the frame's split
  EXPECT_EQ(dd->LogoRect(), (TRect{12, 8, 36, 32}));
  int logoClicks = 0;
  dd->OnQuorFormLogoClick = [&](TObject*) { ++logoClicks; };
  // (20, 20) lies in the logo rectangle {12, 8, 36, 32}; the second click at x = 60 is in the
  // caption right of it and must not count.
  ws.ClickAt({100 + 20, 100 + 20});
  ws.AdvanceTime(1000);  // no double click
  ws.ClickAt({100 + 60, 100 + 20});
  Pump();
  EXPECT_EQ(logoClicks, 1);
  // The close button's hover frame is red.
  TQuorCaptionBtn* close = dd->CaptionButton(TQuorUIFormBtn::BbiClose);
  ws.MoveMouse({100 + close->Left() + 3, 100 + close->Top() + 3});
  Pump();
  // b refers to the form's live bitmap, so it shows the hovered button without being fetched
  // again.
  EXPECT_EQ(b.Pixel(close->Left() + 3, close->Top() + 3), Color32(0xE8, 0x11, 0x23));
  // The component still points to the skin manager, so it goes first.
  delete dd;
  FreeTestSkins(skins);
}

#include <sys/stat.h>

#include "platform/gfx/ImageFiles.h"

// The skinned form's own bitmap, with its alpha, at three scales, for a
// person to look at: build/screenshots/form-skinned-<percent>.png.
TEST_F(LayeredFormTest, SkinnedFormScreenshotsAtThreeScales) {
  std::string dir = std::string(SLUMBRA_BINARY_DIR) + "/screenshots";
  // The result is ignored because the call fails when the directory is already there. Only the
  // last level is made; the build directory itself has to exist.
  mkdir(dir.c_str(), 0755);
  for (int percent : {100, 150, 200}) {
    // Set before the form is made, so each round builds its form at that scale: 96, 144 and 192
    // DPI.
    ws.SetDpi(96 * percent / 100);
    Make(false);
    TQuorSkinManager* skins = Skin();
    dd->SetFormBtns({TQuorUIFormBtn::BbiClose, TQuorUIFormBtn::BbiMaximize, TQuorUIFormBtn::BbiMinimize,
                     TQuorUIFormBtn::BbiMenu});
    dd->SetCaption("Slumbra");
    // Changed in a copy and set back as a whole, which keeps the font's other properties.
    TFont captionFont = dd->CaptionSet().Font();
    captionFont.Color = clWhite;
    dd->CaptionSet().SetFont(captionFont);
    auto* frame = new TQuorDDClientFrame(form);
    frame->SetParent(form);
    dd->SetWorkFrame(frame);
    double f = percent / 100.0;
    // Expected sizes at this scale: at 150 percent s(400) is 600 and s(8) is 12.
    auto s = [&](int v) { return int(v * f); };
    // Designed at 96 DPI: the form scales itself and its controls when shown.
    new Swatch(form, frame, {20, 20, 120, 50}, TColor(0xD77800));
    new Swatch(form, frame, {20, 70, 300, 72}, TColor(0xCCCCCC));
    new Swatch(form, frame, {20, 90, 60, 130}, TColor(0x3CB371));
    dd->Loaded();
    form->Show();
    Pump();
    EXPECT_EQ(dd->FormBmp().Width(), s(400));
    EXPECT_EQ(dd->Shadow().Left, s(8));
    WriteScreenshotFile(dd->FormBmp(), dir + "/form-skinned-" + std::to_string(percent) + ".png");
    // The form takes its component along, and only then may the skins be freed; the next round
    // makes both anew.
    delete form;
    form = nullptr;
    FreeTestSkins(skins);
  }
  ws.SetDpi(96);
}

#include "quorui/ControlFixtures.h"

namespace {
// Makes a control of type T under parent. The bounds are edges in the parent's coordinates, so
// {20, 20, 140, 80} is 120 x 60.
template <class T>
T* Place(TComponent* owner, TWinControl* parent, const TRect& bounds, TColor color) {
  auto* c = new T(owner);
  c->SetParent(parent);
  c->SetBoundsRect(bounds);
  c->SetColor(color);
  return c;
}
}  // namespace

TEST_F(LayeredFormTest, FrameworkControlsDrawThroughTheFormAndRepaintByTheDirtyPath) {
  Make(false);
  auto* frame = new TQuorDDClientFrame(form);
  frame->SetParent(form);
  dd->SetWorkFrame(frame);
  auto* panel = Place<CountedParent>(form, frame, {20, 20, 140, 80}, clYellow);
  auto* label = Place<CountedGraphic>(form, panel, {10, 10, 50, 30}, clBlue);
  dd->Loaded();
  form->Show();
  Pump();
  EXPECT_EQ(panel->DDForm(), dd);
  // The label finds the form component through two parents, the panel and the client frame.
  EXPECT_EQ(label->DDForm(), dd);
  TPoint p = panel->OriginInForm();
  // (100, 50) in the panel is clear of the label, which ends at (50, 30).
  EXPECT_EQ(dd->FormBmp().Pixel(p.X + 100, p.Y + 50), Color32(clYellow));
  int dirty = dd->DirtyPresents();
  panel->SetColor(clLime);
  Pump();
  // The panel and the label on it go out in a single present.
  EXPECT_EQ(dd->DirtyPresents(), dirty + 1);
  EXPECT_EQ(dd->FormBmp().Pixel(p.X + 100, p.Y + 50), Color32(clLime));
  EXPECT_EQ(Win()->Pixels().Pixel(p.X + 100, p.Y + 50), Premultiply(Color32(clLime)));
}

#include "quorui/core/QuorColorManager.h"

TEST_F(LayeredFormTest, AColourManagerColoursBodyCaptionAndBorder) {
  TQuorColorManager colours;
  colours.Form()->SetMain(TColor(0x00F0E0));
  colours.Caption()->SetActive(TColor(0x804020));
  colours.Border()->SetActive(clRed);
  Make(false);
  dd->SetColorManaer(&colours);
  // One pixel on each side, just inside the shadow: columns 8 and 391 are border, and the body's
  // colour starts at 9.
  dd->Border = TQuorUIRect(1, 1, 1, 1);
  dd->Loaded();
  form->Show();
  Pump();
  TBitmap32& b = dd->FormBmp();
  EXPECT_EQ(b.Pixel(200, 150), Color32(TColor(0x00F0E0)));
  EXPECT_EQ(b.Pixel(100, 20), Color32(TColor(0x804020)));
  EXPECT_EQ(b.Pixel(8, 150), Color32(clRed));
  EXPECT_EQ(b.Pixel(391, 150), Color32(clRed));
  EXPECT_EQ(b.Pixel(9, 150), Color32(TColor(0x00F0E0)));
  // The manager is local to the test, while the form would otherwise live on until the fixture is
  // torn down.
  delete form;  // before the colour manager it uses
}

TEST_F(LayeredFormTest, AFrameworkControlRepaintsOnlyItselfFromItsSnapshot) {
  Make(false);
  auto* panel = Place<CountedParent>(form, form, {20, 50, 220, 150}, clYellow);
  auto* label = Place<CountedGraphic>(form, panel, {10, 10, 50, 30}, clBlue);
  dd->Loaded();
  form->Show();
  Pump();
  const TPoint p = panel->OriginInForm();
  // controlRects counts how often a control has drawn itself; the checks below use it to see who
  // took part in a repaint.
  const int panelDraws = panel->controlRects, labelDraws = label->controlRects;
  const int dirty = dd->DirtyPresents(), full = dd->FullPresents();

  label->SetColor(clRed);
  Pump();
  EXPECT_EQ(dd->DirtyPresents(), dirty + 1);
  EXPECT_EQ(Win()->LastPresentedRect(), (TRect{p.X + 10, p.Y + 10, p.X + 50, p.Y + 30}));
  EXPECT_EQ(label->controlRects, labelDraws + 1);
  EXPECT_EQ(panel->controlRects, panelDraws);  // the parent is not drawn again
  EXPECT_EQ(Win()->Pixels().Pixel(p.X + 20, p.Y + 20), Premultiply(Color32(clRed)));

  // Moved while the window was locked: the next repaint puts the snapshot back
  // over the old place and presents both places at once.
  dd->Lock();
  label->SetBounds(100, 40, 40, 20);
  dd->UnLock();
  label->SetColor(clBlue);
  Pump();
  EXPECT_EQ(dd->DirtyPresents(), dirty + 2);
  // Old place (10, 10) to (50, 30) and new place (100, 40) to (140, 60), both in the panel, joined
  // into one rectangle.
  EXPECT_EQ(Win()->LastPresentedRect(), (TRect{p.X + 10, p.Y + 10, p.X + 140, p.Y + 60}));
  EXPECT_EQ(dd->FormBmp().Pixel(p.X + 20, p.Y + 20), Color32(clYellow));
  EXPECT_EQ(dd->FormBmp().Pixel(p.X + 110, p.Y + 50), Color32(clBlue));

  // Hidden: its place shows what was under it.
  label->SetVisible(false);
  Pump();
  EXPECT_EQ(dd->FormBmp().Pixel(p.X + 110, p.Y + 50), Color32(clYellow));

  // The parent repaints its children over its new colour.
  label->SetVisible(true);
  // Two changes before one Pump(): the label is shown again and the panel gets a new colour, and
  // both must be in the picture afterwards.
  panel->SetColor(clLime);
  Pump();
  EXPECT_EQ(dd->FormBmp().Pixel(p.X + 5, p.Y + 5), Color32(clLime));
  EXPECT_EQ(dd->FormBmp().Pixel(p.X + 110, p.Y + 50), Color32(clBlue));
  // Everything so far, moving, hiding and showing included, went by partial presents.
  EXPECT_EQ(dd->FullPresents(), full);

  // Nothing reaches the window bitmap or the screen while locked.
  const int draws = label->controlRects, presents = dd->DirtyPresents();
  dd->Lock();
  label->SetColor(clRed);
  // Pumped before unlocking, so that the repaint comes up while the lock still holds and is
  // dropped.
  Pump();
  dd->UnLock();
  EXPECT_EQ(label->controlRects, draws);
  EXPECT_EQ(dd->DirtyPresents(), presents);
}

TEST_F(LayeredFormTest, TwoControlsFarApartGoOutAsTwoSmallPartsInOnePresent) {
  Make(false);
  auto* a = Place<CountedGraphic>(form, form, {20, 50, 60, 70}, clBlue);
  auto* b = Place<CountedGraphic>(form, form, {300, 240, 360, 280}, clBlue);
  dd->Loaded();
  form->Show();
  Pump();
  const int dirty = dd->DirtyPresents(), full = dd->FullPresents();
  // A running total, so the test works with the difference.
  const long long sent = Win()->PresentedPixels();
  a->SetColor(clRed);
  b->SetColor(clLime);
  Pump();
  // One present with both controls' pixels, not the rectangle around them.
  EXPECT_EQ(dd->DirtyPresents(), dirty + 1);
  EXPECT_EQ(dd->FullPresents(), full);
  // 800 + 2400 = 3200 pixels; the rectangle around both controls would be 340 x 230 = 78200.
  EXPECT_EQ(Win()->PresentedPixels() - sent, 40 * 20 + 60 * 40);
  // The window shows what a full repaint of the form gives, pixel for pixel.
  const TBitmap32 shown = Win()->Pixels();
  dd->RePaintForm();
  Pump();
  ASSERT_EQ(shown.Width(), Win()->Pixels().Width());
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x)
      ASSERT_EQ(shown.Pixel(x, y), Win()->Pixels().Pixel(x, y)) << x << "," << y;
  EXPECT_EQ(shown.Pixel(330, 260), Premultiply(Color32(clLime)));
}

TEST_F(LayeredFormTest, AWindowedControlsTransitionFramePresentsItsEffectRect) {
  Make(false);
  auto* panel = Place<CountedParent>(form, form, {20, 50, 220, 150}, clYellow);
  dd->Loaded();
  form->Show();
  Pump();
  // Binding the control to the form has filled this event; the test then calls it the way an
  // effect frame would.
  ASSERT_TRUE(panel->OnEffectPaint);
  const int draws = panel->controlRects, dirty = dd->DirtyPresents();
  const TPoint p = panel->OriginInForm();
  // In the window's coordinates, here exactly the panel's own 200 x 100 area.
  panel->EffectRect = {p.X, p.Y, p.X + 200, p.Y + 100};
  panel->SetColor(clAqua);
  Pump();
  EXPECT_EQ(panel->controlRects, draws + 1);  // the colour change
  panel->OnEffectPaint(panel);
  EXPECT_EQ(panel->controlRects, draws + 2);  // the effect frame, drawn at once
  Pump();
  // Drawing happened at once, but the present is counted after Pump(): one for the colour, one for
  // the effect frame.
  EXPECT_EQ(dd->DirtyPresents(), dirty + 2);
  EXPECT_EQ(Win()->LastPresentedRect(), panel->EffectRect);
  dd->Lock();
  panel->OnEffectPaint(panel);
  dd->UnLock();
  // An effect frame under the lock is dropped, not put off: pumping after the unlock brings
  // neither a draw nor a present.
  Pump();
  EXPECT_EQ(panel->controlRects, draws + 2);
  EXPECT_EQ(dd->DirtyPresents(), dirty + 2);
}

#include "quorui/forms/QuorUIFrameControl.h"
#include "quorui/motion/QuorAnimate.h"

TEST_F(LayeredFormTest, AFrameControlsTransitionIsDrawnIntoTheFormAndPresentedByItsRectangle) {
  Make();
  auto* frame = new TQuorUIFrameControl(dd);
  frame->SetParent(form);
  frame->SetBounds(40, 60, 80, 50);
  frame->Show();
  frame->SetTransparent(false);
  frame->SetColor(clLime);
  frame->SetDuration(100);
  frame->SetEffect(TQuorEffect::FfeSlideLeft);
  // Keeps the picture the effect starts from, so it has to come before DoFrameEffect().
  frame->SavePrevContent();
  const int dirty = dd->DirtyPresents();
  frame->DoFrameEffect();
  ASSERT_TRUE(frame->Busy());
  const TRect e = frame->EffectRect();
  // Half of the 100 ms. The frames are drawn and presented inside this call, without Pump().
  clock.Advance(50);
  EXPECT_GE(dd->DirtyPresents(), dirty + 4);
  EXPECT_EQ(Win()->LastPresentedRect(), e);
  // Half way the new picture comes in from the right.
  EXPECT_EQ(dd->FormBmp().Pixel(e.Right - 1, e.Top + 10), Color32(clLime));
  EXPECT_EQ(dd->FormBmp().Pixel(e.Left, e.Top + 10), clWhite32);
  // Nothing is drawn or presented while the window is locked.
  dd->Lock();
  const int locked = dd->DirtyPresents();
  // At 70 ms the transition is still under way, so frames fall due and only the lock holds them
  // back.
  clock.Advance(20);
  EXPECT_EQ(dd->DirtyPresents(), locked);
  dd->UnLock();
  // Takes the total to 170 ms, past the duration, so the transition has ended.
  clock.Advance(100);
  EXPECT_FALSE(frame->Busy());
  ShutdownAnimations();
}

TEST_F(LayeredFormTest, ColourEventsAndOnDrawBackDecideTheBody) {
  Make(false);
  int fonts = 0, backs = 0;
  dd->SetCaption("Title");
  dd->OnFormGetColor = [](TObject*, TColor& c) { c = clYellow; };
  dd->OnCaptionGetColor = [](TObject*, TColor& c) { c = clNavy; };
  dd->OnBorderGetColor = [](TObject*, TColor& c) { c = clRed; };
  // Only the left side has a border, in columns 8 and 9.
  dd->Border = TQuorUIRect(2, 0, 0, 0);
  dd->OnCaptionFontSelect = [&](TObject*, TFont& f) {
    ++fonts;
    f.Color = clYellow;
  };
  dd->Loaded();
  form->Show();
  Pump();
  EXPECT_EQ(dd->FormBmp().Pixel(200, 200), Color32(clYellow));
  EXPECT_EQ(dd->FormBmp().Pixel(200, 12), Color32(clNavy));
  EXPECT_EQ(dd->FormBmp().Pixel(8, 200), Color32(clRed));
  EXPECT_GT(fonts, 0);

  // Set after the first paint, so the colours from the events are checked before this handler
  // takes over.
  dd->OnDrawBack = [&](TObject*, TBitmap32& bmp, const TRect& r) {
    ++backs;
    bmp.FillRectS(r, Color32(clLime));
  };
  dd->RePaintForm();
  EXPECT_EQ(backs, 1);
  // It replaces the colours of body, caption and border alike.
  EXPECT_EQ(dd->FormBmp().Pixel(200, 200), Color32(clLime));
  EXPECT_EQ(dd->FormBmp().Pixel(200, 12), Color32(clLime));
  EXPECT_EQ(dd->FormBmp().Pixel(8, 200), Color32(clLime));
}

TEST_F(LayeredFormTest, FormExpandInsetsTheBodyOfAWindowThatCannotBeResized) {
  Make(false);
  dd->FormExpand.SetLeft(10);
  dd->FormExpand.SetTop(10);
  dd->FormExpand.SetRight(10);
  dd->FormExpand.SetBottom(10);
  dd->Loaded();
  form->Show();
  Pump();
  // The 10 pixels set on each side have no effect yet; only the shadow's 8 are taken off.
  EXPECT_EQ(dd->GetWorkRect(), (TRect{8, 8, 392, 292}));  // resizable: no room left
  dd->SetSizeAble(false);
  dd->CanManualChangeSize = false;
  dd->RePaintForm();
  // With resizing off, shadow and expansion add up: 8 + 10 = 18 on each side.
  EXPECT_EQ(dd->GetWorkRect(), (TRect{18, 18, 382, 282}));
  EXPECT_EQ(dd->GetCaptionRect().Top, 18);
  EXPECT_EQ(dd->FormBmp().Pixel(200, 150), clWhite32);
  // The shadow band now covers x = 10 to 17, so 14 is partly transparent and 5, outside it, fully.
  EXPECT_LT(AlphaComponent(dd->FormBmp().Pixel(14, 150)), 255);
  EXPECT_EQ(AlphaComponent(dd->FormBmp().Pixel(5, 150)), 0);  // the shadow moved in with the body
}

#include "quorui/core/QuorCaptionHintManager.h"

TEST_F(LayeredFormTest, CaptionButtonHintsComeFromTheHintManagerAndFollowMaximising) {
  Make(false);
  dd->SetFormBtns({TQuorUIFormBtn::BbiClose, TQuorUIFormBtn::BbiMinimize, TQuorUIFormBtn::BbiMaximize});
  dd->Loaded();
  form->Show();
  Pump();
  TQuorCaptionBtn* max = dd->CaptionButton(TQuorUIFormBtn::BbiMaximize);
  // The text used as long as no hint manager is set.
  EXPECT_EQ(max->Hint(), "Max");
  dd->ToggleMaximize();
  EXPECT_EQ(max->Hint(), "Restore");
  dd->ToggleMaximize();

  TQuorCaptionHintManager texts;
  texts.FormBtnHintSet()->SetMin("Verkleinern");
  texts.FormBtnHintSet()->SetMax("Vergroessern");
  texts.FormBtnHintSet()->SetRestore("Wiederherstellen");
  dd->SetCaptionHintManager(&texts);
  TQuorCaptionBtn* min = dd->CaptionButton(TQuorUIFormBtn::BbiMinimize);
  // The minimize button's hint is read once the mouse is over it, and the maximize button's after
  // each toggle.
  ws.MoveMouse({100 + min->Left() + 3, 100 + min->Top() + 3});
  Pump();
  EXPECT_EQ(min->Hint(), "Verkleinern");
  dd->ToggleMaximize();
  EXPECT_EQ(max->Hint(), "Wiederherstellen");
  dd->ToggleMaximize();
  EXPECT_EQ(max->Hint(), "Vergroessern");
  // The manager is local to the test and the form outlives it, so the link is cut here.
  dd->SetCaptionHintManager(nullptr);
}

TEST_F(LayeredFormTest, ATopLayerControlIsDrawnAgainOverARepaintedOne) {
  Make(false);
  auto* below = Place<CountedGraphic>(form, form, {40, 60, 140, 160}, clBlue);
  auto* top = Place<CountedGraphic>(form, form, {100, 100, 200, 200}, clRed);
  auto* apart = Place<CountedGraphic>(form, form, {250, 200, 300, 250}, clGreen);
  dd->Loaded();
  form->Show();
  Pump();
  // From now on top is drawn again whenever a repaint touches its area.
  dd->UpdateTopLayer(top, true);
  int tops = top->controlRects;
  below->SetColor(clAqua);
  Pump();
  EXPECT_EQ(top->controlRects, tops + 1);
  // (120, 120) is in the overlap from (100, 100) to (140, 140), where the later blue-to-aqua
  // repaint must not cover the red.
  EXPECT_EQ(dd->FormBmp().Pixel(120, 120), Color32(clRed));
  apart->SetColor(clLime);  // does not touch the top control
  Pump();
  EXPECT_EQ(top->controlRects, tops + 1);

  // The event decides instead of the remembered control.
  int asked = 0;
  dd->OnDrawTopLayer = [&](TObject*, TControl* c, const TRect&) {
    ++asked;
    // Names a control that does not overlap apart, so a redraw of below can only come from this
    // answer.
    return c == apart ? std::vector<TControl*>{below} : std::vector<TControl*>{};
  };
  const int belows = below->controlRects;
  apart->SetColor(clYellow);
  Pump();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(below->controlRects, belows + 1);
  // With the event set, the remembered top control is no longer drawn by itself.
  EXPECT_EQ(top->controlRects, tops + 1);
}

TEST_F(LayeredFormTest, ABoundControlTakesItsSnapshotAndRepaintsThroughTheForm) {
  Make();
  auto* late = Place<CountedGraphic>(form, form, {60, 80, 100, 120}, clBlue);
  // Added after the form was shown, so nothing has linked it to the form component yet.
  ASSERT_EQ(late->DDForm(), nullptr);
  dd->BindControl(late);
  EXPECT_EQ(late->DDForm(), dd);
  ASSERT_NE(late->BackBmp(), nullptr);
  // The snapshot starts at the control's corner: (5, 5) in it is (65, 85) in the window.
  EXPECT_EQ(late->BackBmp()->Pixel(5, 5), clWhite32);  // the body under it
  const int dirty = dd->DirtyPresents(), draws = late->controlRects;
  late->SetColor(clRed);
  Pump();
  EXPECT_EQ(late->controlRects, draws + 1);
  EXPECT_EQ(dd->DirtyPresents(), dirty + 1);
  EXPECT_EQ(Win()->LastPresentedRect(), (TRect{60, 80, 100, 120}));
  EXPECT_EQ(Win()->Pixels().Pixel(70, 90), Premultiply(Color32(clRed)));
  dd->BindControl(nullptr);  // nothing to bind
}
