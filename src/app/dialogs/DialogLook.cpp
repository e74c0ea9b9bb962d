/*
 * Gives a password edit two colour callbacks, each holding its own copy of Dark, whose captures
 * must outlive them.
 */
#include "app/dialogs/DialogLook.h"

#include "quorui/edits/QuorEdit.h"

void HookPasswordEditColours(TQuorEdit& Edit, std::function<bool()> Dark) {
  Edit.OnFontSelect = [Dark](TObject*, TFont& Font) {
    Font.Color = Dark() ? TColor(0x00C3C3C3) : TColor(0x00383838);
  };
  Edit.OnTxtHintColorSelect = [Dark](TObject*, TColor& Color) {
    Color = Dark() ? TColor(0x00AAAAAA) : TColor(0x00E2E0DF);
  };
}
