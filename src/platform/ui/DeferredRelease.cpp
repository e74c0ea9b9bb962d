#include "platform/ui/DeferredRelease.h"

#include <unordered_set>

#include "platform/ui/Component.h"

namespace {
// Components waiting for their deferred deletion (main thread only).
std::unordered_set<TComponent*>& Pending() {
  static auto* pending = new std::unordered_set<TComponent*>();
  return *pending;
}
}  // namespace

void ReleaseComponent(TComponent* component) {
  if (!component || !Pending().insert(component).second) return;
  PostToMain([component] {
    if (Pending().erase(component)) delete component;
  });
}

void ForgetDeferredRelease(TComponent* component) {
  Pending().erase(component);
}
