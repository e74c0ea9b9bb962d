/*
 * Tests the text and keys of shortcuts, a collection, a worker thread and the screen's monitor
 * queries. The thread tests run the main loop because Synchronize calls are served there and a
 * thread that frees itself is deleted there. The screen test uses the headless window system of
 * UiTest and gives it two monitors before it asks for anything.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "UiFixture.h"
#include "platform/ui/Collection.h"
#include "platform/ui/ShortCut.h"
#include "platform/ui/Thread.h"

namespace {

TEST(ShortCutTest, Text) {
  struct Case {
    TShortCut shortCut;
    const char* text;
  };
  // The modifiers are a set of bits, so the text has an order of its own: Shift, Ctrl, Alt. A key
  // without a name gives an empty text even with Ctrl set, not a dangling "Ctrl+".
  const Case cases[] = {
      {0, ""},
      {VK_F1, "F1"},
      {ShortCut('S', ssCtrl), "Ctrl+S"},
      {ShortCut(VK_F12, ssShift | ssCtrl | ssAlt), "Shift+Ctrl+Alt+F12"},
      {ShortCut(VK_DELETE, ssShift), "Shift+Del"},
      {ShortCut(VK_NUMPAD0 + 5, 0), "Num 5"},
      {scCtrl | 0xFF, ""},  // a key without a name
  };
  for (const Case& c : cases) EXPECT_EQ(ShortCutToText(c.shortCut), c.text) << c.shortCut;
  uint16_t key;
  TShiftState shift;
  ShortCutToKey(ShortCut('Q', ssAlt | ssShift), key, shift);
  EXPECT_EQ(key, 'Q');
  EXPECT_EQ(shift, ssAlt | ssShift);
}

struct Item : TCollectionItem {
  std::string name;
  void Rename(const std::string& n) {
    name = n;
    Changed(false);
  }
};

TEST(CollectionTest, OrderIdsUpdatesAndErrors) {
  CollectionOf<Item> items;
  std::vector<TCollectionItem*> updates;
  items.OnUpdate = [&](TCollectionItem* i) { updates.push_back(i); };
  Item* a = items.Add();
  Item* b = items.Add();
  Item* c = items.Insert(0);
  EXPECT_EQ(updates.size(), 3u);
  EXPECT_EQ(c->Index(), 0);
  EXPECT_EQ(a->Index(), 1);
  // Ids follow creation, not position: c sits at index 0 but was made third, so its ID is 2.
  EXPECT_EQ((std::vector<int>{a->ID(), b->ID(), c->ID()}), (std::vector<int>{0, 1, 2}));
  b->Rename("b");
  EXPECT_EQ(updates.back(), b);
  // Turns the order c, a, b into b, c, a, so the two deletes at index 0 below remove b and then c
  // and leave a.
  b->SetIndex(0);
  EXPECT_EQ(items.Items(0), b);
  EXPECT_EQ(items.FindItemID(2), c);
  items.BeginUpdate();
  items.Delete(0);
  items.Delete(0);
  // Read after both deletes, so the difference of one below is the notice EndUpdate itself sends.
  size_t before = updates.size();
  items.EndUpdate();
  EXPECT_EQ(updates.size(), before + 1);  // one notice for the batch
  EXPECT_EQ(items.Count(), 1);
  EXPECT_EQ(items.Items(0), a);
  EXPECT_EQ(items.FindItemID(1), nullptr);
  EXPECT_THROW(items.Items(1), EListError);
  EXPECT_THROW(items.Delete(-1), EListError);
  EXPECT_EQ(items.Add()->ID(), 3);  // ids are never reused
}

class Counter : public TThread {
 public:
  Counter() : TThread(true) {}
  std::atomic<int> loops{0};
  int synced = 0;

 protected:
  // Runs on the worker thread. The third pass hands the assignment to the main loop and waits for
  // it, so synced is exactly 3 and needs no atomic of its own.
  void Execute() override {
    while (!Terminated()) {
      if (++loops == 3) Synchronize([this] { synced = loops; });
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ReturnValue = 42;
  }
};

TEST(ThreadTest, ExecuteSynchronizeTerminateWaitFor) {
  UiTest::ResetLoop();
  Counter t;
  int terminated = 0;
  t.OnTerminate = [&](TThread*) { ++terminated; };
  EXPECT_FALSE(t.Started());
  EXPECT_EQ(t.WaitFor(), 0);  // never started: at once
  t.Start();
  // The main loop serves the Synchronize call.
  EventLoop::Main().RunModal([&] { return t.synced != 0; });
  EXPECT_EQ(t.synced, 3);
  // The worker sees this at its next pass, leaves its loop and sets 42, which WaitFor returns.
  t.Terminate();
  EXPECT_EQ(t.WaitFor(), 42);
  EXPECT_TRUE(t.Finished());
  EventLoop::Main().RunModal([&] { return terminated != 0; });
  EXPECT_EQ(terminated, 1);
}

TEST(ThreadTest, FreeOnTerminateDeletesOnTheMainThread) {
  UiTest::ResetLoop();
  // Static because a local struct cannot use the automatic variables of the function around it.
  static std::atomic<int> alive{0};
  struct Once : TThread {
    Once() : TThread(false) { ++alive; }
    ~Once() override { --alive; }
    void Execute() override {}
  };
  auto* t = new Once();
  t->FreeOnTerminate = true;
  // The thread object deletes itself here, so t must not be used afterwards.
  EventLoop::Main().RunModal([&] { return alive == 0; });
  EXPECT_EQ(alive, 0);
}

using ScreenTest = UiTest;

TEST_F(ScreenTest, MonitorsAndWorkAreas) {
  ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
                  {{1920, 0, 3200, 1024}, {1920, 30, 3200, 1024}, false}});
  ws.SetDpi(120);
  EXPECT_EQ(Screen->Width(), 1920);
  EXPECT_EQ(Screen->Height(), 1080);
  EXPECT_EQ(Screen->WorkAreaRect(), (TRect{0, 0, 1920, 1040}));
  EXPECT_EQ(Screen->WorkAreaHeight(), 1040);
  EXPECT_EQ(Screen->PixelsPerInch(), 120);
  EXPECT_EQ(Screen->MonitorFromPoint({2000, 500}).WorkareaRect(), (TRect{1920, 30, 3200, 1024}));
  EXPECT_EQ(Screen->MonitorFromPoint({5000, 500}).MonitorNum(), 1);  // the nearest
  TForm* f = MakeForm();
  // Spans x 1800 to 2200: 120 pixels on the first monitor, which ends at 1920, and 280 on the
  // second.
  f->SetBounds(1800, 100, 400, 300);  // mostly on the second
  EXPECT_EQ(Screen->MonitorFromWindow(*f).MonitorNum(), 1);
  EXPECT_EQ(Screen->FormCount(), 1);
  delete f;
  EXPECT_EQ(Screen->FormCount(), 0);
}

}  // namespace
