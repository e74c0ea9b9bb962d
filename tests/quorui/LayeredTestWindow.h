#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/forms/QuorDDClientFrame.h"
#include "quorui/forms/QuorDDForm.h"

// The layered main window of the display tests: 420 x 320 at (60, 40) where
// the window manager allows, a colour manager, and a client frame to put the
// controls under test on. Call dd->Loaded() once they are added.
struct LayeredTestWindow {
  TForm* form;
  TQuorDDForm* dd;
  TQuorColorManager colours{nullptr};
  TQuorDDClientFrame* frame;

  explicit LayeredTestWindow(TApplication& app) {
    form = app.CreateForm<TForm>();
    form->SetPosition(poDesigned);
    form->SetBounds(60, 40, 420, 320);
    dd = new TQuorDDForm(form);
    dd->SetColorManaer(&colours);
    dd->SetCaption("Slumbra");
    frame = new TQuorDDClientFrame(form);
    frame->SetParent(form);
    frame->SetColor(TColor(0xFAF6F4));
    dd->SetWorkFrame(frame);
  }
};
