#pragma once

class TQuorSkinManager;
class TQuorFormSkinSet;

struct TestSkinIndexes {
  int form = -1, close = -1, min = -1, max = -1, menu = -1, logo = -1;
};

// A small skin for a layered form, drawn from SVG: a frame with an 8-pixel
// shadow and a blue caption band, caption buttons in four states and a logo.
// Kept in its own file: the skin manager's header does not mix with the
// class library's.
TQuorSkinManager* MakeTestSkins(TestSkinIndexes& set);
void FreeTestSkins(TQuorSkinManager* skins);
// Points the form's caption buttons (max and restore share one) and logo at the test skin.
void UseTestCaptionSkins(TQuorFormSkinSet& skinSet, const TestSkinIndexes& set);
