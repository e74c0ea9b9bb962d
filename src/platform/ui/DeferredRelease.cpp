/*
 * Parks each deletion in a main-thread table and posts a callback that looks its entry up again
 * when it runs. Whoever takes the entry out first, the callback or the final drain, does the
 * deleting, and the other finds nothing left.
 */
#include "platform/ui/DeferredRelease.h"

#include <cstdint>
#include <map>
#include <unordered_set>

#include "platform/ui/Component.h"

namespace {
// Components waiting for their deferred deletion (main thread only).
std::unordered_set<TComponent*>& Pending() {
  // Never freed, so components destroyed during static destruction can still reach it.
  static auto* pending = new std::unordered_set<TComponent*>();
  return *pending;
}
// Deletions of other objects waiting, by number (main thread only).
std::map<uint64_t, std::function<void()>>& Waiting() {
  static auto* waiting = new std::map<uint64_t, std::function<void()>>();
  return *waiting;
}
uint64_t lastDeletion = 0;
}  // namespace

void DeferDeletion(std::function<void()> free) {
  const uint64_t id = ++lastDeletion;
  Waiting().emplace(id, std::move(free));
  PostToMain([id] {
    auto entry = Waiting().find(id);
    if (entry == Waiting().end()) return;
    // Taken out of the table before the call, because free() may itself add or remove entries.
    std::function<void()> free = std::move(entry->second);
    Waiting().erase(entry);
    free();
  });
}

void RunDeferredDeletions() {
  while (!Waiting().empty()) {
    std::function<void()> free = std::move(Waiting().begin()->second);
    Waiting().erase(Waiting().begin());
    free();
  }
  while (!Pending().empty()) {
    TComponent* component = *Pending().begin();
    Pending().erase(Pending().begin());
    delete component;
  }
}

void ReleaseComponent(TComponent* component) {
  // A component already waiting is not posted a second time.
  if (!component || !Pending().insert(component).second) return;
  PostToMain([component] {
    if (Pending().erase(component)) delete component;
  });
}

void ForgetDeferredRelease(TComponent* component) {
  Pending().erase(component);
}
