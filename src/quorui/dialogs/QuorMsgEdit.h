#pragma once

#include "quorui/edits/QuorCustomEdit.h"

class TQuorMsgBox;

// The input line of a message box: a single-line edit on the box's window
// that takes the box's skin and colour managers and draws its background
// from the box's EditBox skin item.
class TQuorMsgEdit : public TQuorCustomEdit {
 public:
  TQuorMsgEdit(TComponent* AOwner, TQuorMsgBox* ABox);

  TQuorMsgBox* Box() const { return FBox; }
  TQuorSkinManager* GetSkinManager() const override;
  TQuorColorManager* GetColorManager() const override;
  // Draws the EditBox skin item at R and answers true; false without it (the
  // edit then draws itself).
  bool DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) override;
  // The frame of an EditBox strip of States frames for the edit's state now.
  int SkinFrame(int States);

 private:
  TQuorMsgBox* FBox;
};
