#pragma once

#include <functional>
#include <memory>

#include "quorui/motion/QuorAnimate.h"

// The shake a window gives when the user clicks elsewhere in the program
// while it waits modally: its left edge goes 2 pixels left and back. The
// animation of an ended shake is released by the next shake (or with this
// object), never inside its own end notification, since the engine still
// marks it complete after that returns.
class WindowShake {
 public:
  WindowShake() = default;
  WindowShake(const WindowShake&) = delete;
  WindowShake& operator=(const WindowShake&) = delete;
  ~WindowShake();

  // Starts a shake from Left; each frame hands Move the left edge. Nothing
  // while a shake runs.
  void Start(int Left, std::function<void(int)> Move);
  bool Running() const { return FAnim && FAnim->Running(); }
  // Ends a running shake at once: with AtEnd at its end value.
  void Stop(bool AtEnd);
  // The running (or last) shake's animation, nullptr before the first.
  TQuorUIIntegerAnimation* Animation() const { return FAnim.get(); }

 private:
  std::unique_ptr<TQuorUIIntegerAnimation> FAnim;
  std::function<void(int)> FMove;
  bool FEnded = false;
};
