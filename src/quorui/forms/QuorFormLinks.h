#pragma once

class TCustomForm;
class TQuorFormComponent;
class TWinControl;

// What both form components do to the form they skin and its controls.

// Every framework control in form's tree (inside plain parents and frames
// too) draws through fc, at fc's factor.
void LinkFormControls(TQuorFormComponent* fc, TWinControl* form);
// The screen's pixels per inch / 96 for a scaled form, at least 1; 1 for a form that is not scaled.
double ScreenDpiFactor(const TCustomForm* form);
// A factor change (or the first factor) to fc's skin manager, the form's non-visual
// components and its framework controls.
void PushDpiToForm(TQuorFormComponent* fc, TCustomForm* form, double oldFactor, double newFactor);
// The form is modal, enabled, visible and the program active: a click elsewhere shakes it.
bool DeactivationShakes(const TQuorFormComponent* fc, const TCustomForm* form);
