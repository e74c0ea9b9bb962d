#pragma once

#include <memory>

#include "quorui/dialogs/QuorMsgBox.h"

// A message box set up as the scheduler sets its boxes up, with a font of
// fixed advances so measured widths do not depend on the machine's fonts.
inline std::unique_ptr<TQuorMsgBox> SchedulerBox(double factor = 1.0, TComponent* owner = nullptr) {
  auto box = std::make_unique<TQuorMsgBox>(owner);
  box->SetDfactor(factor);
  TQuorMsgSetting& s = box->MsgSetting();
  s.SetMargin(6);
  s.Padding().SetLeft(15);
  s.Padding().SetTop(10);
  s.Padding().SetRight(5);
  s.Padding().SetBottom(5);
  s.SetCaptionOffsetX(5);
  s.SetBtnBoardHeight(40);
  TFont font;
  font.Name = "DejaVu Sans Mono";
  font.Height = -int(12 * factor + 0.5);
  font.Color = clWindowText;
  s.SetFont(font);
  font.Color = clBlack;
  s.SetCaptionFont(font);
  return box;
}
