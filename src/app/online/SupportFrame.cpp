/*
 * Makes three components owned by the form and ties them together through the frame: the skin
 * manager supplies the pictures, the hint manager goes with the caption, and the frame picks its
 * pictures by index.
 */
#include "app/online/SupportFrame.h"

#include "platform/ui/Form.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/core/QuorSkinResources.h"
#include "quorui/forms/QuorStdForm.h"

TQuorStdForm* AddSupportFrame(TForm& Form, const std::string& Caption) {
  Form.SetCaption(Caption);
  // With a standard border the form would have a second frame around the caption built here.
  Form.SetBorderStyle(bsNone);
  auto* skins = new TQuorSkinManager(&Form);
  AddEmbeddedSvgItem(*skins, "window-close.svg", 46, 30, 3);  // 0: the close button
  AddEmbeddedSvgItem(*skins, "logo-light.svg", 16, 16, 1);    // 1: the logo
  auto* hints = new TQuorCaptionHintManager(&Form);

  auto* frame = new TQuorStdForm(&Form);
  frame->SetSkinManager(skins);
  frame->SetCaptionHintManager(hints);
  frame->SetCaption(Caption);
  frame->CaptionSet().SetHeight(30);
  frame->CaptionSet().SetOffSetX(5);
  TFont font;
  font.Name = "Tahoma";
  font.Height = -11;
  font.Style = fsBold;
  font.Color = TColor(0xFEFEFE);
  frame->CaptionSet().SetFont(font);
  frame->LogoSet().SetOffSetX(2);
  // These numbers are the order of the AddEmbeddedSvgItem calls above, so an item added before
  // those two would shift both.
  frame->SkinSet().SetBtnClose(0);
  frame->SkinSet().SetLogo(1);
  frame->SetFormBtns({TQuorUIFormBtn::BbiClose});
  frame->SetSizeAble(false);
  frame->OnCaptionGetColor = [](TObject*, TColor& c) { c = TColor(0x5FBA4A); };
  return frame;
}
