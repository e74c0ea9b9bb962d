/*
 * Owns the skin items and answers which scales their strips hold and which one to draw. A manager
 * created while there is no default becomes the process-wide one until it is destroyed. The
 * methods that list scales walk kAllDPIs from small to large, and the items rely on that order
 * when they place blocks and find them again.
 */
#include "quorui/core/QuorSkinManager.h"

#include <string>

#include "quorui/core/QuorSkinItem.h"

namespace {
TQuorSkinManager* DefaultSkinManager = nullptr;
constexpr TQuorUIDPI kAllDPIs[] = {TQuorUIDPI::Fd100, TQuorUIDPI::Fd125, TQuorUIDPI::Fd150,
                                   TQuorUIDPI::Fd175, TQuorUIDPI::Fd200, TQuorUIDPI::fd250,
                                   TQuorUIDPI::Fd300, TQuorUIDPI::Fd350, TQuorUIDPI::Fd400};
}  // namespace

TQuorSkinItems::~TQuorSkinItems() = default;

TQuorSkinItem* TQuorSkinItems::Add() {
  FItems.push_back(std::make_unique<TQuorSkinItem>(this));
  FItems.back()->Name = "SkinItem-" + std::to_string(FItems.size());
  return FItems.back().get();
}

TQuorSkinItem* TQuorSkinItems::GetItem(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[Index].get();
}

void TQuorSkinItems::Delete(int Index) {
  // Called for its range check, which throws before erase sees a bad index.
  GetItem(Index);
  FItems.erase(FItems.begin() + Index);
}

int TQuorSkinItems::IndexOf(const TQuorSkinItem* Item) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[i].get() == Item) return i;
  return -1;
}

TQuorSkinManager::TQuorSkinManager(TComponent* AOwner) : TComponent(AOwner) {
  if (!DefaultSkinManager) DefaultSkinManager = this;
}

TQuorSkinManager::~TQuorSkinManager() {
  // Holders drop their reference while the manager is still whole.
  Destroying();
  // Other living managers do not take over; the next one created does.
  if (DefaultSkinManager == this) DefaultSkinManager = nullptr;
  FSkins.Clear();
}

TQuorSkinManager* TQuorSkinManager::Default() {
  return DefaultSkinManager;
}

int TQuorSkinManager::DPICount() const {
  int n = 0;
  for (TQuorUIDPI d : kAllDPIs) n += DPISet.Contains(d) ? 1 : 0;
  return n;
}

TQuorUIDPI LargestDPIAtMost(double factor) {
  // Index 0 needs no test, being the answer for every smaller factor too.
  for (int i = 8; i > 0; --i)
    if (factor >= ScaleOfDPI(kAllDPIs[i])) return kAllDPIs[i];
  return TQuorUIDPI::Fd100;
}

TQuorUIDPI TQuorSkinManager::GetUseDPI() const {
  if (DPICount() < 2) return TQuorUIDPI::Fd100;
  const TQuorUIDPI best = LargestDPIAtMost(FDfactor);
  if (DPISet.Contains(best)) return best;
  TQuorUIDPI largest = TQuorUIDPI::Fd100;
  // The best step is not in the set, so the next larger member is taken, else the largest: members
  // 1 and 1.5 give 1.5 for a factor of 1.25, and also for 4.
  for (TQuorUIDPI d : kAllDPIs) {
    if (!DPISet.Contains(d)) continue;
    if (ScaleOfDPI(d) >= FDfactor) return d;
    largest = d;
  }
  return largest;
}

std::vector<double> TQuorSkinManager::GetArrDPI(TQuorUIDPI cd) const {
  std::vector<double> scales;
  // Strictly smaller members only: their blocks lie left of the one for cd.
  for (TQuorUIDPI d : kAllDPIs)
    if (d < cd && DPISet.Contains(d)) scales.push_back(ScaleOfDPI(d));
  return scales;
}

std::vector<double> TQuorSkinManager::MemberScales() const {
  std::vector<double> scales;
  for (TQuorUIDPI d : kAllDPIs)
    if (DPISet.Contains(d)) scales.push_back(ScaleOfDPI(d));
  return scales;
}
