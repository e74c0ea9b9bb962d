#pragma once

#include <functional>

class TQuorEdit;

// The password edits' text and placeholder colours, chosen at each drawing
// for the dark or the light set (Dark tells which is on).
void HookPasswordEditColours(TQuorEdit& Edit, std::function<bool()> Dark);
