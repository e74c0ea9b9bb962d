// The pick lists take their process snapshot off the main thread: the window
// answers and paints while it is taken, and fills the list when it arrives.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/MainFormFixture.h"
#include "app/SchedulerFakes.h"
#include "quorui/combos/QuorCboxItem.h"
#include "quorui/combos/QuorComboBox.h"
#include "quorui/controls/QuorCheckBox.h"

namespace {

// Two programs, whose snapshot waits until the test releases it.
struct GatedProcesses : FakeProcesses {
  GatedProcesses() {
    table = {{"/usr/bin/zed", {20, "zed"}}, {"/usr/bin/alpha", {10, "Alpha"}}};
    Hold();
  }
};

std::string Captions(TQuorComboBox* Box) {
  std::string s;
  for (int i = 0; i < Box->Count(); ++i) {
    const TQuorCboxItem* item = Box->Items().GetItem(i);
    s += (s.empty() ? "" : ",") + item->Caption() + (item->Checked() ? "*" : "");
  }
  return s;
}

// Pumps the main loop until Done holds, with a generous limit.
bool PumpUntil(MainFormFixture&, const std::function<bool()>& Done) {
  for (int i = 0; i < 3000 && !Done(); ++i) {
    EventLoop::Main().ClearQuit();
    EventLoop::Main().ProcessEvents(10);
  }
  return Done();
}

}  // namespace

TEST(MainFormProcessList, ThePickListsFillWhenTheSnapshotArrivesWithoutHoldingTheWindow) {
  struct TCase {
    const char* name;
    std::function<TQuorComboBox*(MainFormFixture&)> open;  // shows the list; returns it
  };
  const TCase cases[] = {
      {"exclusion rules",
       [](MainFormFixture& f) {
         f.Click(f.form->ckIdle);
         f.Click(f.form->ckRules);
         return f.form->cbbProcess;
       }},
      {"programs to close",
       [](MainFormFixture& f) {
         f.Click(f.form->rbKill);
         return f.form->cbbProcessList;
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    GatedProcesses processes;
    MainFormFixture f(96, "fr_FR.utf8", true, &processes);
    f.Show();
    const int presents = f.Win()->PresentCount();
    // The click returns and the window paints while the snapshot waits.
    TQuorComboBox* list = c.open(f);
    ASSERT_TRUE(processes.WaitTaken(1));
    EXPECT_GT(f.Win()->PresentCount(), presents);
    EXPECT_EQ(list->Count(), 0);
    processes.Release();
    EXPECT_TRUE(PumpUntil(f, [&] { return list->Count() == 2; }));
    EXPECT_EQ(Captions(list), "Alpha,zed");
    EXPECT_EQ(processes.onCallersThread, 0);
  }
}

TEST(MainFormProcessList, WhatTheUserChecksMeanwhileIsKeptWhenTheFreshListArrives) {
  GatedProcesses processes;
  MainFormFixture f(96, "fr_FR.utf8", true, &processes);
  f.Show();
  f.Click(f.form->ckIdle);
  processes.Release();
  f.Click(f.form->ckRules);
  TQuorComboBox* list = f.form->cbbProcess;
  ASSERT_TRUE(PumpUntil(f, [&] { return list->Count() == 2; }));
  // Ticked again: a new snapshot, held; the old list stays to choose from.
  processes.Hold();
  f.Click(f.form->ckRules);
  f.Click(f.form->ckRules);
  ASSERT_TRUE(processes.WaitTaken(2));
  EXPECT_EQ(Captions(list), "Alpha,zed");
  list->Items().GetItem(1)->SetChecked(true);
  EXPECT_EQ(Captions(list), "Alpha,zed*");
  processes.table = {};  // what a further snapshot would see; the held one still has both
  processes.Release();
  ASSERT_TRUE(PumpUntil(f, [&] { return processes.Taken() >= 2 && !f.form->cbbProcess->Text().empty(); }));
  EXPECT_TRUE(PumpUntil(f, [&] { return Captions(list) == "Alpha,zed*"; })) << Captions(list);
}

TEST(MainFormProcessList, ClosingWhileTheSnapshotIsTakenNeitherWaitsNorTouchesTheClosedWindow) {
  GatedProcesses processes;
  {
    MainFormFixture f(96, "fr_FR.utf8", true, &processes);
    f.Show();
    f.Click(f.form->ckIdle);
    f.Click(f.form->ckRules);
    ASSERT_TRUE(processes.WaitTaken(1));
  }  // the window and the program's objects are gone; the snapshot still waits
  processes.Release();
  // The late snapshot is dropped: nothing posted reaches the closed window,
  // and the worker ends and lets go of the snapshot's work.
  EXPECT_TRUE(processes.AwaitWorkersGone());
}
