#pragma once

#include <string>

#include "quorui/core/QuorUIParentControl.h"

class TQuorPageControl;

// One page of a page control: a container that fills the control beside its
// tab strip, with the caption, hint, image and close button of its tab.
class TQuorContentPage : public TQuorUIParentControl {
 public:
  explicit TQuorContentPage(TComponent* AOwner);
  // Leaves its page control's list, so the control never keeps a freed page.
  ~TQuorContentPage() override;

  TQuorPageControl* PageControl() const { return FPageControl; }
  // Leaves the old control's list and joins the end of the new one's (also as its child).
  void SetPageControl(TQuorPageControl* Value);
  // Index in the page control's list, -1 without one.
  int PageIndex() const;

  void SetCaption(const std::string& Value);
  const std::string& TabHint() const { return FTabHint; }
  void SetTabHint(const std::string& Value) { FTabHint = Value; }
  int ImgIndex() const { return FImgIndex; }
  void SetImgIndex(int Value);
  bool ShowCloseBtn() const { return FShowCloseBtn; }
  void SetShowCloseBtn(bool Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  bool CanShow() const { return FCanShow; }
  // Hiding the active page makes the first page that can show active.
  void SetCanShow(bool Value);
  // The page's own tab size at the current scale; 0: the tab setting's.
  int TabBtnWidth() const;
  int TabBtnHeight() const;
  void SetTabBtnWidth(int Value);
  void SetTabBtnHeight(int Value);

  // Colour of the hovered or pressed plain close button (Sender: the page).
  TQuorColorEvent OnBtnCloseColorSelect;

  // The page's background and border, drawn in place of the base's.
  bool DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) override;
  void Loaded() override;

 private:
  friend class TQuorPageControl;
  void RepaintStrip();
  // A changed tab property is stored and the strip shows it.
  template <class T>
  void StoreForStrip(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    RepaintStrip();
  }

  TQuorPageControl* FPageControl = nullptr;
  std::string FTabHint;
  int FImgIndex = -1;
  bool FShowCloseBtn = false;
  TColor FBorderColor = 0;
  bool FCanShow = true;
  int FTabBtnWidth = 0;
  int FTabBtnHeight = 0;
};
