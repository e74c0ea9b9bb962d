// The pick lists take their process snapshot off the main thread: the window
// answers and paints while it is taken, and fills the list when it arrives.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/MainFormFixture.h"
#include "quorui/combos/QuorCboxItem.h"
#include "quorui/combos/QuorComboBox.h"
#include "quorui/controls/QuorCheckBox.h"

namespace {

// A process table whose snapshot waits until the test opens its gate.
struct GatedProcesses : IProcessTable {
  struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    int taken = 0;  // snapshots started
  };
  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
  TProcessTable table{{"/usr/bin/zed", {20, "zed"}}, {"/usr/bin/alpha", {10, "Alpha"}}};

  TProcessTable GetProcessTable() override { return SnapshotJob()(); }
  std::function<TProcessTable()> SnapshotJob() override {
    return [gate = gate, table = table] {
      std::unique_lock<std::mutex> hold(gate->lock);
      ++gate->taken;
      gate->changed.notify_all();
      gate->changed.wait(hold, [&] { return gate->open; });
      return table;
    };
  }
  void Open() {
    const std::lock_guard<std::mutex> hold(gate->lock);
    gate->open = true;
    gate->changed.notify_all();
  }
  // Waits (with a generous limit) until a snapshot is under way.
  bool WaitTaken(int Count) {
    std::unique_lock<std::mutex> hold(gate->lock);
    return gate->changed.wait_for(hold, std::chrono::seconds(30), [&] { return gate->taken >= Count; });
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
    processes.Open();
    EXPECT_TRUE(PumpUntil(f, [&] { return list->Count() == 2; }));
    EXPECT_EQ(Captions(list), "Alpha,zed");
  }
}

TEST(MainFormProcessList, WhatTheUserChecksMeanwhileIsKeptWhenTheFreshListArrives) {
  GatedProcesses processes;
  MainFormFixture f(96, "fr_FR.utf8", true, &processes);
  f.Show();
  f.Click(f.form->ckIdle);
  processes.Open();
  f.Click(f.form->ckRules);
  TQuorComboBox* list = f.form->cbbProcess;
  ASSERT_TRUE(PumpUntil(f, [&] { return list->Count() == 2; }));
  // Ticked again: a new snapshot, held; the old list stays to choose from.
  processes.gate->open = false;
  f.Click(f.form->ckRules);
  f.Click(f.form->ckRules);
  ASSERT_TRUE(processes.WaitTaken(2));
  EXPECT_EQ(Captions(list), "Alpha,zed");
  list->Items().GetItem(1)->SetChecked(true);
  EXPECT_EQ(Captions(list), "Alpha,zed*");
  processes.table = {};  // what a further snapshot would see; the held one still has both
  processes.Open();
  ASSERT_TRUE(
      PumpUntil(f, [&] { return processes.gate->taken >= 2 && !f.form->cbbProcess->Text().empty(); }));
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
  processes.Open();
  // The late snapshot is dropped: nothing posted reaches the closed window.
  std::shared_ptr<GatedProcesses::Gate> gate = processes.gate;
  for (int i = 0; i < 3000 && gate.use_count() > 2; ++i) {
    EventLoop::Main().ClearQuit();
    EventLoop::Main().ProcessEvents(10);
  }
  EXPECT_EQ(gate.use_count(),
            2);  // here and the table's own: the worker ended and let go of the snapshot's work
}
