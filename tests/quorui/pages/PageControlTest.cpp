#include <gtest/gtest.h>

#include "PagesFixture.h"

namespace {

using Events = std::vector<std::string>;

TEST_F(PagesTest, SettingsStartAtTheirDefaultsAndScaleWithTheWindow) {
  TQuorTabSetting& s = pc->TabSetting();
  EXPECT_TRUE(pc->ShowTab());
  EXPECT_EQ(pc->TabPosition(), TpTop);
  EXPECT_EQ(pc->PageChangeEffect(), PeNone);
  EXPECT_EQ(pc->ActivePage(), nullptr);
  for (TQuorSkinOrder o : {pc->SkinSet().Back(), pc->SkinSet().Tab(), pc->SkinSet().Btn(),
                           pc->SkinSet().Close(), pc->SkinSet().Arrow()})
    EXPECT_EQ(o, -1);
  EXPECT_EQ(s.BtnCloseHint(), "Close");
  EXPECT_EQ(s.BtnLeftHint(), "Forward");
  EXPECT_EQ(s.BtnRightHint(), "Next");
  EXPECT_EQ(s.TabAlpha(), 255);
  EXPECT_EQ(Strip()->BoundsRect(), (TRect{0, 0, 300, 30}));

  // Sizes are read at the window's scale, rounded; the strip takes the scaled thickness.
  struct Case {
    double f;
    int size, offset, width, height, space, margin;
  };
  for (const Case& c : {Case{1.0, 30, 10, 80, 25, 60, 4}, Case{1.5, 45, 15, 120, 38, 90, 6},
                        Case{2.0, 60, 20, 160, 50, 120, 8}}) {
    window->Dfactor = c.f;
    const int v[] = {s.TabSize(),      s.TabOffset(), s.TabBtnWidth(),
                     s.TabBtnHeight(), s.MinSpace(),  s.MarginTab()};
    const int want[] = {c.size, c.offset, c.width, c.height, c.space, c.margin};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i], want[i]) << "factor " << c.f << " value " << i;
  }
  window->Dfactor = 1.0;
  s.SetTabSize(40);
  EXPECT_EQ(Strip()->Height(), 40);
  auto* p = AddPage("a");
  EXPECT_EQ(p->BoundsRect(), (TRect{0, 40, 300, 200}));
}

TEST_F(PagesTest, TheStripAndThePagesFollowTheTabPosition) {
  AddPages(2);
  struct Case {
    TQuorTabPosition pos;
    TRect strip, page;
  };
  for (const Case& c :
       {Case{TpLeft, {0, 0, 30, 200}, {30, 0, 300, 200}}, Case{TpRight, {270, 0, 300, 200}, {0, 0, 270, 200}},
        Case{TpBottom, {0, 170, 300, 200}, {0, 0, 300, 170}},
        Case{TpTop, {0, 0, 300, 30}, {0, 30, 300, 200}}}) {
    pc->SetTabPosition(c.pos);
    EXPECT_EQ(Strip()->BoundsRect(), c.strip) << c.pos;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(pc->Pages(i)->BoundsRect(), c.page) << c.pos;
  }
  pc->SetShowTab(false);
  EXPECT_FALSE(Strip()->Visible());
  EXPECT_EQ(pc->Pages(0)->BoundsRect(), (TRect{0, 0, 300, 200}));
}

TEST_F(PagesTest, ActivatingRaisesChangeThenChangedOnceAndNothingForTheActivePage) {
  AddPages(3);
  TQuorContentPage *p0 = pc->Pages(0), *p2 = pc->Pages(2);
  ASSERT_EQ(pc->ActivePage(), p0);
  pc->SetActivePage(p0);
  EXPECT_TRUE(events.empty());

  pc->SetActivePage(p2);
  EXPECT_EQ(events, (Events{"change p2", "changed p2"}));
  EXPECT_EQ(pc->ActivePage(), p2);
  EXPECT_TRUE(p2->Visible());
  EXPECT_FALSE(p0->Visible());
  EXPECT_FALSE(pc->Pages(1)->Visible());

  events.clear();
  pc->SetActivePage(nullptr);
  EXPECT_EQ(events, (Events{"change nil", "changed nil"}));
  EXPECT_FALSE(p2->Visible());
  EXPECT_EQ(pc->Pages(5), nullptr);
  EXPECT_EQ(pc->Pages(-1), nullptr);
}

TEST_F(PagesTest, AFadeShowsTheOldPageAtZeroAndTheNewOneAt255AndEndsWithTheChange) {
  auto* red = AddPage("red", TColor(0x0000FF));
  auto* blue = AddPage("blue", TColor(0xFF0000));
  for (auto* p : {red, blue}) p->SetBorderColor(clNone);
  pc->SetActivePage(red);
  ShowForm();
  events.clear();
  pc->SetPageChangeEffect(PeFade);

  pc->SetActivePage(blue);
  // Until the animation ends the old page is still the active one.
  EXPECT_EQ(events, (Events{"change blue"}));
  EXPECT_EQ(pc->ActivePage(), red);
  EXPECT_EQ(pc->WantToPage(), blue);
  ASSERT_TRUE(pc->Switching());
  EXPECT_EQ(pc->Animation()->StopValue(), 255);
  EXPECT_FLOAT_EQ(pc->Animation()->Duration(), 0.5f);

  const TRect R{0, 0, 300, 170};
  TBitmap32 frame(300, 170);
  struct Case {
    int v;
    TColor32 colour;
  };
  for (const Case& c : {Case{0, 0xFFFF0000}, Case{255, 0xFF0000FF}}) {
    frame.Clear(0);
    pc->DrawEffectFrame(frame, R, c.v);
    for (TPoint p : {TPoint{0, 0}, TPoint{150, 85}, TPoint{299, 169}})
      EXPECT_EQ(frame.Pixel(p.X, p.Y), c.colour) << "step " << c.v << " at " << p.X << "," << p.Y;
  }
  frame.Clear(0);
  pc->DrawEffectFrame(frame, R, 128);
  const TColor32 mid = frame.Pixel(150, 85);
  EXPECT_GT(mid & 0xFF, 0x40u);
  EXPECT_GT((mid >> 16) & 0xFF, 0x40u);

  pc->Animation()->Stop(true);
  EXPECT_EQ(events, (Events{"change blue", "changed blue"}));
  EXPECT_EQ(pc->ActivePage(), blue);
  EXPECT_TRUE(blue->Visible());
  EXPECT_FALSE(red->Visible());
  EXPECT_FALSE(pc->Switching());
}

TEST_F(PagesTest, TheLastRequestMadeDuringAnEffectIsCarriedOutAfterIt) {
  AddPages(4);
  ShowForm();
  pc->SetPageChangeEffect(PeFade);
  pc->SetActivePage(pc->Pages(1));
  pc->SetActivePage(pc->Pages(2));
  pc->SetActivePage(pc->Pages(3));
  EXPECT_TRUE(pc->HasPendingPage());
  pc->Animation()->Stop(true);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
  Pump();
  EXPECT_EQ(pc->WantToPage(), pc->Pages(3));
  pc->Animation()->Stop(true);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(3));
  EXPECT_EQ(events, (Events{"change p1", "changed p1", "change p3", "changed p3"}));
}

// Pages filled red (old) and blue (new), each with a black outline, pushed by
// a third of the way: where each outline lands shows which part of which
// picture is drawn where.
TEST_F(PagesTest, APushMovesTheOldPageAwayFromTheNewOnesSide) {
  struct Case {
    TQuorTabPosition pos;
    int from, to, stop, v;
    // Along the push: positions of the old page's and the new page's outline.
    int oldEdge, newEdge;
    // Points just inside the old and the new picture, next to their outlines.
    int oldInside, newInside;
  };
  const Case cases[] = {
      // Forward on a top strip: the old page leaves to the left, the new one enters from the right.
      {TpTop, 0, 2, 300, 100, 199, 200, 198, 201},
      // Backward: the old page leaves to the right, the new one enters from the left.
      {TpTop, 2, 0, 300, 100, 100, 99, 101, 98},
      // A left strip pushes vertically: forward up, backward down.
      {TpLeft, 0, 2, 200, 50, 149, 150, 148, 151},
      {TpLeft, 2, 0, 200, 50, 50, 49, 51, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pos) + " " + std::to_string(c.from) + "->" + std::to_string(c.to));
    pc->SetTabPosition(c.pos);
    while (pc->PageCount() > 0) delete pc->Pages(0);
    for (int i = 0; i < 3; ++i)
      AddPage("p" + std::to_string(i), i == c.from ? TColor(0x0000FF) : TColor(0xFF0000));
    pc->SetPageChangeEffect(PeNone);
    pc->SetActivePage(pc->Pages(c.from));
    pc->SetPageChangeEffect(PePush);
    pc->SetActivePage(pc->Pages(c.to));
    ASSERT_TRUE(pc->Switching());
    EXPECT_EQ(pc->Animation()->StopValue(), c.stop);
    const TRect page = pc->Pages(c.from)->BoundsRect();
    const TRect R{0, 0, page.Width(), page.Height()};
    TBitmap32 frame(R.Width(), R.Height());
    frame.Clear(0);
    pc->DrawEffectFrame(frame, R, c.v);
    const bool horz = c.pos == TpTop;
    auto at = [&](int along) {
      return horz ? frame.Pixel(along, R.Height() / 2) : frame.Pixel(R.Width() / 2, along);
    };
    EXPECT_EQ(at(c.oldEdge), 0xFF000000u);
    EXPECT_EQ(at(c.newEdge), 0xFF000000u);
    EXPECT_EQ(at(c.oldInside), 0xFFFF0000u);
    EXPECT_EQ(at(c.newInside), 0xFF0000FFu);
    pc->Animation()->Stop(true);
    EXPECT_EQ(pc->ActivePage(), pc->Pages(c.to));
  }
}

TEST_F(PagesTest, ClosingAsksTheHandlerAndARefusalChangesNothing) {
  AddPages(3);
  TQuorContentPage* p0 = pc->Pages(0);
  bool allow = false;
  pc->OnPageClose = [&](TObject*, TQuorContentPage* p, bool& AllowClose) {
    events.push_back("close " + Name(p));
    AllowClose = allow;
  };
  pc->ClosePage(0);
  EXPECT_EQ(events, (Events{"close p0"}));
  EXPECT_TRUE(p0->CanShow());
  EXPECT_TRUE(p0->Visible());
  EXPECT_EQ(pc->ActivePage(), p0);

  // Outside the list nothing is asked and nothing closes.
  events.clear();
  for (int bad : {-1, 3, 100}) pc->ClosePage(bad);
  EXPECT_TRUE(events.empty());

  // Closing the active page moves on to the first page that can still show.
  allow = true;
  pc->ClosePage(0);
  EXPECT_EQ(events, (Events{"close p0", "change p1", "changed p1", "closed p0"}));
  EXPECT_FALSE(p0->CanShow());
  EXPECT_FALSE(p0->Visible());
  EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
}

TEST_F(PagesTest, HidingTheActivePageActivatesTheFirstThatCanShowElseKeepsIt) {
  AddPages(3);
  pc->SetActivePage(pc->Pages(1));
  pc->Pages(1)->SetCanShow(false);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(0));
  pc->Pages(2)->SetCanShow(false);
  pc->Pages(0)->SetCanShow(false);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(0));
}

TEST_F(PagesTest, ADestroyedPageLeavesTheListAndNoDanglingActivePage) {
  AddPages(3);
  ShowForm();
  TQuorContentPage* p2 = pc->Pages(2);
  delete pc->Pages(0);
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->ActivePage(), nullptr);
  EXPECT_EQ(p2->PageIndex(), 1);
  // The strip lays out and draws the pages that are left.
  Strip()->LayoutTabs();
  EXPECT_EQ(Strip()->VisCount(), 2);
  EXPECT_EQ(Strip()->TabRect(0), (TRect{10, 5, 90, 30}));
  pc->SetActivePage(p2);
  EXPECT_EQ(pc->ActivePage(), p2);
  Pump();

  // The page being changed to goes during the effect: the old one stays.
  pc->SetPageChangeEffect(PeFade);
  pc->SetActivePage(pc->Pages(0));
  ASSERT_TRUE(pc->Switching());
  delete pc->Pages(0);
  pc->Animation()->Stop(true);
  EXPECT_EQ(pc->ActivePage(), p2);
  EXPECT_TRUE(p2->Visible());
  // And the old one going leaves nothing behind.
  auto* p3 = AddPage("p3");
  pc->SetActivePage(p3);
  ASSERT_TRUE(pc->Switching());
  delete p2;
  pc->Animation()->Stop(true);
  EXPECT_EQ(pc->ActivePage(), p3);
  EXPECT_EQ(pc->PageCount(), 1);
}

}  // namespace

namespace {

// On a direct-drawing window every frame goes straight into the window's
// bitmap over the old page's place, and that place is asked to be updated.
TEST_F(PagesTest, OnADirectDrawingWindowTheEffectDrawsIntoTheWindowBitmap) {
  auto* direct = new FakeFormComponent(form, true);
  direct->buffer.SetSize(300, 200);
  direct->buffer.Clear(0xFFFFFFFF);
  auto* c = new TQuorPageControl(form);
  c->SetParent(form);
  c->SetDDForm(direct);
  c->SetBounds(0, 0, 300, 200);
  TQuorContentPage* pages[2];
  for (int i = 0; i < 2; ++i) {
    pages[i] = new TQuorContentPage(form);
    pages[i]->SetPageControl(c);
    pages[i]->SetColor(i == 0 ? TColor(0x0000FF) : TColor(0xFF0000));
  }
  c->ActivateFirstPage();
  ShowForm();
  c->SetPageChangeEffect(PeFade);
  c->SetActivePage(pages[1]);
  ASSERT_TRUE(c->Switching());
  const TRect place = pages[0]->GetWorkRect();
  direct->updateRects.clear();
  bool sawNew = false;
  c->Animation()->OnTick = [&, tick = c->Animation()->OnTick](TQuorUIAnimation* a) {
    tick(a);
    sawNew = direct->buffer.Pixel(place.Left + 150, place.Top + 80) == 0xFF0000FF;
  };
  c->Animation()->Stop(true);
  ASSERT_FALSE(direct->updateRects.empty());
  for (const TRect& r : direct->updateRects) EXPECT_EQ(r, place);
  EXPECT_TRUE(sawNew);
  EXPECT_EQ(c->ActivePage(), pages[1]);
  EXPECT_TRUE(pages[1]->Visible());
}

}  // namespace
