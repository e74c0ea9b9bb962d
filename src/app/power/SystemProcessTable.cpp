/*
 * Folds a process list into a table with one entry per program identity; the direct call and the
 * job share TableOf, so both follow the same rules.
 */
#include "app/power/SystemProcessTable.h"

#include <algorithm>
#include <cstdint>
#include <utility>

TSystemProcessTable::TSystemProcessTable(TProcessLister Lister) : lister_(std::move(Lister)) {}

namespace {

TProcessTable TableOf(const TProcessLister& Lister) {
  TProcessTable table;
  // Calling an empty std::function would throw, so no lister gives an empty table.
  if (!Lister) return table;
  std::vector<ProcessEntry> entries = Lister();
  // The lowest pid of a program wins, whatever order the lister gives.
  std::sort(entries.begin(), entries.end(),
            [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
  for (const ProcessEntry& entry : entries) {
    if (entry.imagePath.empty() || IsProtectedProcess(entry.pid)) continue;
    // With pids 40 and 12 of one program, 12 comes first after the sort and 40 is skipped here.
    if (table.count(entry.Identity()) != 0) continue;
    table[entry.Identity()] = TProcessName{static_cast<uint32_t>(entry.pid), entry.displayName};
  }
  return table;
}

}  // namespace

TProcessTable TSystemProcessTable::GetProcessTable() {
  return TableOf(lister_);
}

std::function<TProcessTable()> TSystemProcessTable::SnapshotJob() {
  // Captures a copy of the lister instead of this, so the job does not depend on the table
  // object's lifetime.
  return [lister = lister_] { return TableOf(lister); };
}
