#pragma once

#include <functional>

class TQuorEdit;

// The items of the program's own skin that the dialogs draw with.
constexpr int kLogoSkin = 11;
constexpr int kDarkBoxSkin = 21;         // the box of lists and edits in dark mode
constexpr int kPasswordShownSkin = 22;   // the "password shown" eye
constexpr int kPasswordMaskedSkin = 23;  // the "password masked" eye

// The password edits' text and placeholder colours, chosen at each drawing
// for the dark or the light set (Dark tells which is on).
void HookPasswordEditColours(TQuorEdit& Edit, std::function<bool()> Dark);
