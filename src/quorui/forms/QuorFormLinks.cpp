/*
 * Carries a form component's link and DPI factor to what lives on its form, and answers two
 * questions about that form. Controls are reached by walking the parent tree, non-visual
 * components through the form's component list. A missing form is tolerated except in
 * DeactivationShakes, which dereferences it.
 */
#include "quorui/forms/QuorFormLinks.h"

#include <algorithm>
#include <functional>

#include "platform/ui/Application.h"
#include "platform/ui/CustomForm.h"
#include "quorui/core/QuorComponents.h"
#include "quorui/core/QuorFormComponent.h"
#include "quorui/core/QuorUIControlBase.h"
#include "quorui/forms/QuorFormSkinAccess.h"

void LinkFormControls(TQuorFormComponent* fc, TWinControl* form) {
  std::function<void(TWinControl*)> walk = [&](TWinControl* parent) {
    for (int i = parent->ControlCount() - 1; i >= 0; --i) {
      TControl* c = parent->Controls(i);
      if (auto* q = dynamic_cast<QuorUIControl*>(c)) {
        q->SetDDForm(fc);
        q->SetDfactor(fc->Dfactor);
      }
      // Descends into framework and plain parents alike, so a framework control inside an ordinary
      // panel is still linked.
      if (auto* w = dynamic_cast<TWinControl*>(c)) walk(w);
    }
  };
  if (form) walk(form);
}

double ScreenDpiFactor(const TCustomForm* form) {
  if (!form || !form->Scaled() || !Application) return 1.0;
  // 144 pixels per inch give 1.5; 72 would give 0.75 and is raised to 1.
  return std::max(1.0, Application->Windows().Dpi() / 96.0);
}

void PushDpiToForm(TQuorFormComponent* fc, TCustomForm* form, double oldFactor, double newFactor) {
  SetSkinManagerDfactor(fc->GetSkinManager(), newFactor);
  if (!form) return;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* n = dynamic_cast<TQuorNonVisComponent*>(form->Components(i)))
      n->DoDPIChange(oldFactor, newFactor);
  fc->SetFrameControlDpi(form);
}

bool DeactivationShakes(const TQuorFormComponent* fc, const TCustomForm* form) {
  return fc->DitherEffect && form->Modal() && form->Visible() && form->Enabled() && Application &&
         Application->Windows().AppActive();
}
