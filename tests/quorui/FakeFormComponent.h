#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Message.h"
#include "quorui/core/QuorFormComponent.h"

// A form component for headless tests: a window bitmap of a chosen size, a
// counted lock, and a count of every call the controls and setting objects
// make of it.
class FakeFormComponent : public TQuorFormComponent {
 public:
  explicit FakeFormComponent(TComponent* owner, bool directUI = false) : TQuorFormComponent(owner) {
    IsDirectUI = directUI;
  }

  TBitmap32 buffer;
  TRect workRect;
  int lockCount = 0;
  int repaints = 0;
  int captionUpdates = 0;
  int captionChanges = 0;
  int binds = 0;
  int snapshotsBefore = 0;
  int snapshotsAfter = 0;
  std::vector<TRect> updateRects;

  TBitmap32* GetBuffer() override { return &buffer; }
  TRect GetWorkRect() const override { return workRect; }
  bool GetIsLock() const override { return lockCount > 0; }
  void Lock() override { ++lockCount; }
  void UnLock() override {
    if (lockCount > 0) --lockCount;
  }
  void RePaintForm() override { ++repaints; }
  void UpdateFormCaption() override { ++captionUpdates; }
  void DoCaptionChange() override { ++captionChanges; }
  void BindControl(TControl* control) override {
    (void)control;
    ++binds;
  }
  void AskFormUpdateRect(const TRect& r) override { updateRects.push_back(r); }
  void DoBeforeCtrlSnapShot(TControl*, TBitmap32*) override { ++snapshotsBefore; }
  void DoAfterCtrlSnapShot(TControl*, TBitmap32*) override { ++snapshotsAfter; }
};

// A window that records the messages posted or sent to it.
class MessageRecorder : public TMessageTarget {
 public:
  std::vector<TMessage> received;
  void WndProc(TMessage& m) override { received.push_back(m); }
  std::vector<uint32_t> Numbers() const {
    std::vector<uint32_t> out;
    for (const TMessage& m : received) out.push_back(m.Msg);
    return out;
  }
};
