#include "quorui/controls/QuorTxtSyleManager.h"

#include "quorui/controls/QuorAdvLabel.h"

void TQuorTxtSyleManager::SetActive(bool Value) {
  FActive = Value;
  if (FOwner) FOwner->UpdateControlCanvas();
}
