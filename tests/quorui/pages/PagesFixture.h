/*
 * Gives each test its own form and page control and turns the control's change, changed and closed
 * events into strings such as "change p1", so that a test can compare a whole sequence at once.
 * Helpers add pages, and mouse helpers turn strip coordinates into screen ones and pump between
 * steps.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/ui/UiFixture.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/motion/QuorAnimate.h"
#include "quorui/pages/QuorContentPage.h"
#include "quorui/pages/QuorPageControl.h"
#include "quorui/pages/QuorTabControl.h"

// A form at (100, 100) holding a 300 x 200 page control at its origin, drawn
// through a (not direct-drawing) form component, and a log of its events.
class PagesTest : public UiTest {
 protected:
  void SetUp() override {
    AppExiting = false;
    form = MakeForm();
    window = new FakeFormComponent(form);
    pc = new TQuorPageControl(form);
    pc->SetParent(form);
    pc->SetDDForm(window);
    pc->SetBounds(0, 0, 300, 200);
    pc->OnPageChange = [this](TObject*, TQuorContentPage* p) { events.push_back("change " + Name(p)); };
    pc->OnPageChanged = [this](TObject*, TQuorContentPage* p) { events.push_back("changed " + Name(p)); };
    pc->OnPageClosed = [this](TObject*, TQuorContentPage* p) { events.push_back("closed " + Name(p)); };
  }
  void TearDown() override { ShutdownAnimations(); }

  // A switch to no page passes null, which is logged as "nil".
  static std::string Name(const TQuorContentPage* p) { return p ? p->Caption() : "nil"; }
  TQuorContentPage* AddPage(const std::string& caption, TColor color = clBtnFace) {
    auto* p = new TQuorContentPage(form);
    p->SetPageControl(pc);
    p->SetCaption(caption);
    p->SetColor(color);
    return p;
  }
  // Pages "p0" .. "p<n-1>"; the first is made active.
  void AddPages(int n) {
    for (int i = 0; i < n; ++i) AddPage("p" + std::to_string(i));
    pc->ActivateFirstPage();
    // Drops what activating the first page has just logged, so a test's log starts empty.
    events.clear();
  }
  TQuorTabControl* Strip() { return pc->TabControl(); }
  void ShowForm() {
    form->Show();
    Pump();
  }
  TPoint OnStrip(int x, int y) { return Strip()->ClientToScreen({x, y}); }
  static TPoint Centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
  // The centre uses integer division: a close button at {160, 11, 172, 23} is clicked at (166,
  // 17). A rectangle of all -1 gives (-1, -1), just outside the strip.
  void ClickStrip(const TRect& r) {
    ws.MoveMouse(OnStrip(Centre(r).X, Centre(r).Y));
    Pump();
    ws.Click();
    Pump();
  }

  TForm* form = nullptr;
  FakeFormComponent* window = nullptr;
  TQuorPageControl* pc = nullptr;
  std::vector<std::string> events;
};
