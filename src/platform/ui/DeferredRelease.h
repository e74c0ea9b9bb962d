#pragma once

#include <functional>
#include <memory>

#include "platform/runtime/EventLoop.h"

class TComponent;

// The one way to free an object that may be inside its own callback: the
// deletion runs from the event loop once the current handler has returned.
void DeferDeletion(std::function<void()> free);
template <class T>
void DeferDelete(std::unique_ptr<T> object) {
  if (!object) return;
  auto shared = std::shared_ptr<T>(std::move(object));
  DeferDeletion([shared]() mutable { shared.reset(); });
}
// Runs every deletion still waiting, now: the application does so as it
// ends, so no window outlives the display it was made on.
void RunDeferredDeletions();

// Deletes a heap component from the loop (it leaves its owner then). Nothing
// happens when it was freed some other way in between.
void ReleaseComponent(TComponent* component);
// Called by a component as it dies, so a pending release skips it.
void ForgetDeferredRelease(TComponent* component);
