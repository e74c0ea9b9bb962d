/*
 * Characters get the stored modifiers only while nothing but other characters has followed a
 * key-down; a key-up ends that too.
 */
#include "platform/ui/KeyModifierMemory.h"

#include <variant>

std::optional<Modifiers> KeyModifierMemory::ModifiersFor(const WindowEvent& event) {
  if (const auto* k = std::get_if<KeyEvent>(&event)) {
    lastKey_ = k->mods;
    afterKeyDown_ = k->down;
    return k->mods;
  }
  if (std::holds_alternative<CharEvent>(event)) {
    if (afterKeyDown_) return lastKey_;
    return std::nullopt;
  }
  afterKeyDown_ = false;
  return std::nullopt;
}
