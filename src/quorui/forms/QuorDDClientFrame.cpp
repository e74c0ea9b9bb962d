#include "quorui/forms/QuorDDClientFrame.h"

#include "quorui/forms/QuorDDForm.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/gfx/Blur.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UiTypes.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorUIControlBase.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/forms/QuorFormSkinAccess.h"
#include "quorui/forms/QuorUIFrameControl.h"

void TQuorDDClientFrame::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TWinControl::MouseDown(button, shift, x, y);
  if (Fowner) Fowner->CtrlMouseDown(this);
}

void TQuorDDClientFrame::MouseMove(TShiftState shift, int x, int y) {
  TWinControl::MouseMove(shift, x, y);
  if (Fowner && Fowner->CanMoveAny && (shift & ssLeft)) Fowner->StartMove(x + Left(), y + Top());
}

TQuorDDClientFrame::TQuorDDClientFrame(TComponent* AOwner) : TWinControl(AOwner) {
  SetColor(clNone);
}
