/*
 * Passes icon changes to the protocol's Apply() and, once accepted, hands new balloons to the
 * balloon service, whose events come back through OnInput.
 */
#include "platform/system/tray/TrayBackend.h"

bool TrayBackend::Notify(TrayMessage message, const TrayIconRecord& record) {
  if (!Apply(message, record)) return false;
  if (message != TrayMessage::NIM_DELETE && (record.flags & NIF_INFO) != 0 &&
      record.balloonSerial != shownBalloon_) {
    // Recorded even without a service, so a balloon missed then is not shown late.
    shownBalloon_ = record.balloonSerial;
    if (balloons_ != nullptr) balloons_->Show(record);
  }
  return true;
}

void TrayBackend::SetBalloons(BalloonService* balloons) {
  // The old handler points to this backend, so it is removed first.
  if (balloons_ != nullptr) balloons_->OnBalloonEnded = nullptr;
  balloons_ = balloons;
  if (balloons_ != nullptr)
    balloons_->OnBalloonEnded = [this](TrayInput::Kind kind) {
      TrayInput input;
      input.kind = kind;
      Raise(input);
    };
}
