#pragma once

#include <optional>

#include "platform/window/WindowEvents.h"

// What one form remembers of its last key event: a key's messages, and those
// of the characters it types right after it, see the modifiers held when the
// key went down, even when the keys were released since (a modal loop inside
// them may handle other events meanwhile). Each form keeps its own, so a key
// pressed in one window never lends its modifiers to characters in another.
class KeyModifierMemory {
 public:
  // Takes the event into account and returns the modifiers its messages see;
  // none: the keyboard's state at the time they run.
  std::optional<Modifiers> ModifiersFor(const WindowEvent& event);

  // A key went down and no other event but its characters came since.
  bool AfterKeyDown() const { return afterKeyDown_; }
  const Modifiers& LastKeyModifiers() const { return lastKey_; }

 private:
  Modifiers lastKey_;
  bool afterKeyDown_ = false;
};
