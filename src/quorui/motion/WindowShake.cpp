/*
 * Moves a window through the caller's Move callback, using one integer animation that is rebuilt
 * for the next start once it has ended.
 */
#include "quorui/motion/WindowShake.h"

#include "quorui/motion/QuorShowHideStyles.h"

WindowShake::~WindowShake() {
  if (FAnim) FAnim->Stop(false);
}

void WindowShake::Start(int Left, std::function<void(int)> Move) {
  if (Running()) return;
  // Each tick reads FMove, so it is set before the animation starts.
  FMove = std::move(Move);
  if (!FAnim || FEnded) {
    FAnim = std::make_unique<TQuorUIIntegerAnimation>();
    FEnded = false;
    FAnim->OnTick = [this](TQuorUIAnimation* a) {
      if (FMove) FMove(static_cast<TQuorUIIntegerAnimation*>(a)->Value());
    };
    FAnim->OnEnd = [this](TQuorUIAnimation*) { FEnded = true; };
  }
  ConfigureShakeAnimation(*FAnim, Left);
  FAnim->Start();
}

void WindowShake::Stop(bool AtEnd) {
  if (FAnim) FAnim->Stop(AtEnd);
}
