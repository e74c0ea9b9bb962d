/*
 * Turns a process listing into a table with one entry per program, taken afresh on each call;
 * without a lister the table is empty.
 */
#include "app/SystemProcessTable.h"

#include <algorithm>
#include <cstdint>
#include <utility>

TSystemProcessTable::TSystemProcessTable(TProcessLister Lister) : lister_(std::move(Lister)) {}

TProcessTable TSystemProcessTable::GetProcessTable() {
  TProcessTable table;
  if (!lister_) return table;
  std::vector<ProcessEntry> entries = lister_();
  // The lowest pid of a program wins, whatever order the lister gives.
  std::sort(entries.begin(), entries.end(),
            [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
  for (const ProcessEntry& entry : entries) {
    if (entry.imagePath.empty() || IsProtectedProcess(entry.pid)) continue;
    // The ascending sort makes the first entry the one to keep: of pids 40 and 12, 12 stays.
    if (table.count(entry.Identity()) != 0) continue;
    table[entry.Identity()] = TProcessName{static_cast<uint32_t>(entry.pid), entry.displayName};
  }
  return table;
}
