/*
 * A container control that mouse hit tests pass through and that suppresses background erasing and
 * non-client painting.
 */
#include "quorui/core/QuorDDFrame.h"

#include "platform/ui/Messages.h"

TQuorDDFrame::TQuorDDFrame(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks | csReplicatable |
                  csGestures);
  for (TBitmap32* b : {&FBuffer, &FImgMask}) {
    b->DrawMode = dmBlend;
    b->CombineMode = cmMerge;
  }
  SetColor(clNone);
}

void TQuorDDFrame::SetImgMask(const TBitmap32& Value) {
  // The modes are set again after the copy, so the mask blends and merges whatever modes Value
  // had.
  FImgMask.Assign(Value);
  FImgMask.DrawMode = dmBlend;
  FImgMask.CombineMode = cmMerge;
}

void TQuorDDFrame::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_NCHITTEST:
      TCustomControl::WndProc(m);
      m.Result = HTTRANSPARENT;
      return;
    case WM_ERASEBKGND:
    case WM_NCPAINT:
      m.Result = 1;
      return;
  }
  TCustomControl::WndProc(m);
}
